#pragma once

#include <string>

// grn2d's multi-processor brick model: disks A (0.3, 2) and B (3.6, 2) in the periodic box [0, 4] per
// axis, pressed together across the x edges, captured as a brick of four disks (each with its image)
// and two contacts, laid out over four cells along x, periodic over the four; the lines given come
// before "build multi 0 0".
inline std::string PlaneBrickMultiLines(const std::string &beforeMulti = "") {
    return "set periodic on 0 4 0 4\n"
           "ball x 0.3 y 2 rad 0.5 id 1\nball x 3.6 y 2 rad 0.5 id 2\n"
           "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
           "build set size 4 1\nbuild set per 4 1\n" +
           beforeMulti + "build multi 0 0\n";
}

// The model of PlaneBrickMultiLines with cells of every kind along x: ball cells 0 and 3, matrix cell
// 1 and element cell 2 with the stiffness table read from the file named; the lines given come
// before "build multi 0 0".
inline std::string PlaneBrickMixedLines(const std::string &beforeMulti, const std::string &table) {
    return PlaneBrickMultiLines("build set matrix 1 0\nbuild set dmatrix 2 0\nbuild read " + table + "\n" +
                                beforeMulti);
}

// A DURV function "cells" that writes the cell count, the job's size, the own rank and the root,
// then a line per cell: its owner and its kind.
inline const char *const PlaneCellsFunction =
    "define cells\n"
    "  d_s = out(string(multi_totBrick) + ' ' + string(multi_totProc) + ' ' + string(multi_thisProc) + "
    "' ' + string(multi_rootProc))\n"
    "  loop d_c (0, multi_totBrick - 1)\n"
    "    d_s = out(string(multi_numProc(d_c)) + ' ' + string(multi_BrickType(d_c)))\n"
    "  end_loop\n"
    "end\n";
