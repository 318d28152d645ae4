# add_contact_model_plugin(<name> <source>...)
# Builds a contact-model plug-in: a MODULE library named <name>.so (no "lib" prefix) linking the
# shared liblawbase.so, placed in the "plugins" folder beside the programs, where the loader
# looks for a bare name. Set LIBRARY_OUTPUT_DIRECTORY afterwards to place it elsewhere. The
# host reaches a model only through its registered prototype, so nothing else is exported.
function(add_contact_model_plugin name)
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE lawbase)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/apps/plugins)
endfunction()
