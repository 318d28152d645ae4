#pragma once

#include <string>

// A multi-processor brick model on one process: the two balls of the periodic box [0, 4] pressed
// together across the x faces, captured and set up in four cells along x (balls, matrix, element,
// balls), with the element stiffness table of BrickStiffnessFile read from "k.dat". The element
// cell spans x 8 to 12, y and z 0 to 4.
inline std::string BrickModelLines(const std::string &beforeSetUp = "") {
    return "set periodic on 0 4 0 4 0 4\n"
           "ball x 0.3 y 1 z 2 rad 0.5 id 1\nball x 3.6 y 1 z 2 rad 0.5 id 2\n"
           "prop dens 1000 kn 2e6 ks 1e6\ncycle 1\nbuild pbrick\n"
           "build set size 4 1 1\nbuild set per 4 1 1\nbuild set matrix 1 0 0\nbuild set dmatrix 2 0 0\n"
           "build read k.dat\n" +
           beforeSetUp + "build multi 0 0 0\n";
}

// A diagonal stiffness table with a coupling between the same direction of neighbouring nodes: 24
// rows and columns in space (eight nodes), 8 in the plane (four).
inline std::string BrickStiffnessFile(int axes = 3) {
    const int dofs = axes == 3 ? 24 : 8;
    std::string text;
    for (int row = 1; row <= dofs; ++row)
        for (int column = 1; column <= dofs; ++column)
            text += std::to_string(row) + " " + std::to_string(column) + " " +
                    (row == column                                    ? "1e5"
                     : (row - column == axes || column - row == axes) ? "-1e4"
                                                                      : "0") +
                    "\n";
    return text;
}
