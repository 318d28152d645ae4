#pragma once

#include "tests/e2e/RunProgram.h"

#include <chrono>
#include <string>

// The two programs, for a test that runs the same model in both.
struct Program {
    const char *path;
    const char *prompt;
    const char *setUp; // what the program needs before its first ball
    int axes;

    ProgramResult Run(const std::string &input) const {
        return RunProgram({.program = path, .input = input, .timeout = std::chrono::seconds(30)});
    }
    // The command line as the transcript echoes it.
    std::string Echo(const std::string &line) const { return prompt + line; }
};

inline const Program BothPrograms[] = {{GRN3D_PATH, "Grn3D>", "", 3},
                                       {GRN2D_PATH, "Grn2D>", "set disk 1\n", 2}};
