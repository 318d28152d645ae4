#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The n lines that follow the first line equal to `line`.
Lines After(const Lines &lines, const std::string &line, size_t n) {
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end())
        return {};
    ++it;
    return Lines(it, it + std::min<size_t>(n, lines.end() - it));
}

} // namespace

TEST(ContactListingTest, HeadingsOfAnEmptyModel) {
    const ProgramResult result = Run3d("print contacts\nprint zcontacts damping\nset extra contact 2\n"
                                       "print contacts extra 2\nquit\n");
    EXPECT_EQ(After(result.outLines, "Grn3D>print contacts", 3),
              (Lines{"  Contact information...", " ball-1 ball-2    contact model      cbond pbond jset obj",
                     " ------ ------  -------------------- ----- ----- ---- ---"}));
    EXPECT_EQ(
        After(result.outLines, "Grn3D>print zcontacts damping", 3),
        (Lines{
            " Viscous damping ratios and no-tension flag...",
            " ball-1 ball-2    contact model      normal_ratio  shear_ratio normal_notens     mode     ",
            " ------ ------  -------------------- ------------ ------------ ------------- -------------"}));
    EXPECT_EQ(After(result.outLines, "Grn3D>print contacts extra 2", 2),
              (Lines{"Contact Extra Variable 2...", " ball-1 ball-2    contact model       Extra 2"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ContactListingTest, UnknownListingKeyword) {
    const ProgramResult result = Run3d("print contacts foo\nquit\n");
    EXPECT_EQ(After(result.outLines, "Grn3D>print contacts foo", 1),
              (Lines{"*** Unrecognized parameter 2 (foo)"}));
}
