#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named ranges: stored by the "range" command, listed by "print rlist", kept by save and restore.
TEST(RangeTest, NamedRangesAreStoredListedAndRestored) {
    const ProgramResult r =
        RunProgram({.program = GRN3D_PATH,
                    .input = "range x 0 1\n"
                             "range x 0 1 name inner\n"
                             "range inner name inner\n"
                             "range sphere center 1 2 3 radius 4 not inner any name outer\n"
                             "range x 0 1 bogus\n"
                             "save r.sav\n"
                             "new\n"
                             "restore r.sav\n"
                             "print rlist\n"
                             "print rlist outer\n"
                             "print rlist other\n"});
    EXPECT_TRUE(Contains(r.outLines, "*** Must specify name to retain range")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Recursive use of names in range")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Unrecognized parameter 4 (bogus)")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print rlist"),
              (Lines{" List of Named Ranges", " --------------------", "  inner", "  outer"}))
        << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print rlist outer"),
              (Lines{"  Not Sphere ", "    Center = (1,2,3)", "    Radius = 4", "  Any Range 'inner' "}))
        << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Named range 'other' not found")) << r.out;
}
