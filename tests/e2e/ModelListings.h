#pragma once

#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// What a run prints of its model and saves, for comparing two runs of one model: the balls, the
// contacts, the model's figures and the save file run.sav.
inline const char *const ModelListings = "print balls position\n"
                                         "print balls velocity\n"
                                         "print balls force\n"
                                         "print contacts\n"
                                         "print contacts force\n"
                                         "print contacts position\n"
                                         "print info\n"
                                         "save run.sav\n";

// The two runs saved the same run.sav past its header, which holds the time it was written.
inline void ExpectSameSavedModels(const ProgramResult &one, const ProgramResult &other) {
    constexpr std::size_t header = 64;
    const std::string saved = one.FileText("run.sav");
    const std::string savedByOther = other.FileText("run.sav");
    ASSERT_GT(saved.size(), header);
    ASSERT_EQ(saved.size(), savedByOther.size());
    EXPECT_TRUE(saved.compare(header, std::string::npos, savedByOther, header) == 0) << "the save files differ";
}
