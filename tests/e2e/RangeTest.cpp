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

// grn2d's ranges have the plane's shapes in place of space's: listed, saved and restored as typed,
// a horizontal line with the dip 0.
TEST(RangeTest, ThePlaneProgramKeepsCirclesSegmentsAndLines) {
    const ProgramResult r = RunProgram({.program = GRN2D_PATH,
                                        .input = "range circle center 0 0 radius 1.5 not name c\n"
                                                 "range seg end1 0 0 end2 2 0 dist 0.5 line origin 0 0 "
                                                 "normal 0 1 above any name s\n"
                                                 "range line dip 30 distance 0.1 name l\n"
                                                 "range sphere center 0 0 0 radius 1\n"
                                                 "range circle center 1\n"
                                                 "save r.sav\n"
                                                 "new\n"
                                                 "restore r.sav\n"
                                                 "print rlist c\n"
                                                 "print rlist s\n"
                                                 "print rlist l\n"});
    EXPECT_TRUE(Contains(r.outLines, "*** Unrecognized parameter 1 (sphere)")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Missing parameter 4")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print rlist c"),
              (Lines{"  Not Circle ", "    Center = (0,0)", "    Radius = 1.5"}))
        << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print rlist s"),
              (Lines{"  Segment ", "    End1 = (0,0)", "    End2 = (2,0)", "    Distance = 0.5",
                     "  Any Line ", "    Origin: (0,0)", "    Normal: (0,1)", "       Dip: 0", "    Above"}))
        << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print rlist l"),
              (Lines{"  Line ", "    Origin: (0,0)", "    Normal: (0.5,0.866025)", "       Dip: 30",
                     "    Distance = 0.1"}))
        << r.out;
}
