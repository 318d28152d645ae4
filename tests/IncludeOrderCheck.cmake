# Fails when a file includes a room above its own. The rooms' order is the README's (platform <-
# kernel <- durv <- model (and model2d, fluid, parallel) <- graph <- modelplot/gui <- apps), with the
# shared libraries at the bottom and grn2d's plot items and the model's windows where they build on
# the others; rooms of one level may include each other. A lower room that needs a higher one offers
# a seam that apps/ fills. Run as cmake -DROOT=<source folder> -P.
cmake_minimum_required(VERSION 3.25)
set(levels platform 0 lawbase 0 sockwire 0 kernel 1 durv 2 model 3 model2d 4 fluid 4 parallel 4 graph 5
           modelplot 6 gui 6 modelplot2d 7 modelgui 8 apps 9)
# The text terminal is the platform's layer over standard input and output, an implementation of the
# kernel's terminal that only the programs' assembly links.
set(allowed "platform/console/ConsoleTerminal.h>kernel")

set(rooms "")
list(LENGTH levels count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET levels ${i} room)
  list(GET levels ${j} level)
  set(level_${room} ${level})
  list(APPEND rooms ${room})
endforeach()

set(upward "")
set(files 0)
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${room}/*.h ${ROOT}/${room}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR files "${files} + 1")
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" target "${line}")
      if(NOT DEFINED level_${target} OR NOT level_${target} GREATER level_${room})
        continue()
      endif()
      if("${source}>${target}" IN_LIST allowed)
        continue()
      endif()
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      list(APPEND upward "${source} includes ${header}")
    endforeach()
  endforeach()
endforeach()
if(upward)
  list(JOIN upward "\n" upward)
  message(FATAL_ERROR "includes of a higher room:\n${upward}")
endif()
if(files EQUAL 0)
  message(FATAL_ERROR "no source files below ${ROOT}")
endif()
message(STATUS "${files} files include no room above their own")
