/*
 * Feeds range commands to grn3d and grn2d on their standard input and compares what they print
 * with the expected lines. A test sends a whole script in one run, then searches the collected
 * output: Contains finds a message wherever it stands, and Answer gives the lines that followed a
 * given prompt line. Refused commands sit in the same scripts as accepted ones, because typed
 * input goes on after an error. Hence the order inside a script matters: later listings show what
 * the earlier lines left behind.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named ranges: stored by the "range" command, listed by "print rlist", kept by save and restore.
TEST(RangeTest, NamedRangesAreStoredListedAndRestored) {
    // The listings come after "new" and "restore", so they show the ranges as read back from r.sav
    // and not the ones still in memory from typing.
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
    // Parameters count from the command word as 0: range 0, x 1, 0 2, 1 3, so the stray word is
    // number 4.
    EXPECT_TRUE(Contains(r.outLines, "*** Unrecognized parameter 4 (bogus)")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print rlist"),
              (Lines{" List of Named Ranges", " --------------------", "  inner", "  outer"}))
        << r.out;
    // A modifier belongs to the element typed before it: "not" turns the sphere into "Not Sphere",
    // and "any" goes with the reference to inner.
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
    // In "range circle center 1" the single coordinate is parameter 3, so the absent second one is
    // reported as 4.
    EXPECT_TRUE(Contains(r.outLines, "*** Missing parameter 4")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print rlist c"),
              (Lines{"  Not Circle ", "    Center = (0,0)", "    Radius = 1.5"}))
        << r.out;
    // The segment's distance was typed as "dist" and is listed under the full word. The typed
    // normal (0,1) brings a derived dip of 0.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print rlist s"),
              (Lines{"  Segment ", "    End1 = (0,0)", "    End2 = (2,0)", "    Distance = 0.5",
                     "  Any Line ", "    Origin: (0,0)", "    Normal: (0,1)", "       Dip: 0", "    Above"}))
        << r.out;
    // Only a dip was typed, so the origin is listed as (0,0) and the normal is (sin 30, cos 30) =
    // (0.5, 0.866025).
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print rlist l"),
              (Lines{"  Line ", "    Origin: (0,0)", "    Normal: (0.5,0.866025)", "       Dip: 30",
                     "    Distance = 0.1"}))
        << r.out;
}

// The plane's shapes select disks by their centres: the circle takes the two disks within 1.5 of the
// origin; "not" a band about y = 0 takes none of the four disks on it.
TEST(RangeTest, ThePlanesShapesSelectDisks) {
    // The color 5 line runs last, so a disk it wrongly selected would show 5 in place of the 3 or
    // 0 it had.
    const ProgramResult r = RunProgram({.program = GRN2D_PATH,
                                        .input = "ball rad 0.4 x 0 y 0 id 1\n"
                                                 "ball rad 0.4 x 1 y 0 id 2\n"
                                                 "ball rad 0.4 x 2 y 0 id 3\n"
                                                 "ball rad 0.4 x 3 y 0 id 4\n"
                                                 "property color 3 range circle center 0 0 radius 1.5\n"
                                                 "property color 5 range line origin 0 0 normal 0 1 "
                                                 "distance 0.1 not\n"
                                                 "print ball\n"
                                                 "quit\n"});
    // The listing below would look the same if the color 5 line had been refused. Only the absence
    // of error lines shows that it was accepted and selected nothing.
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    EXPECT_EQ(
        Answer(r.outLines, "Grn2D>print ball"),
        (Lines{"Ball Information...", "    ID    Type                 Group  C_Index  FIX Spn       Radius",
               "------  ------  --------------------  -------  --- ---  -----------",
               "     4  Linear                              0   --  -     4.000e-01  0",
               "     3  Linear                              0   --  -     4.000e-01  0",
               "     2  Linear                              3   --  -     4.000e-01  0",
               "     1  Linear                              3   --  -     4.000e-01  0"}))
        << r.out;
}

// A "range name" line refused for a word of its range leaves the named ranges as they were: the
// range keeps its elements, a new name is not made, and a later command selects as before.
TEST(RangeTest, ARefusedNamedRangeLineChangesNoRange) {
    struct Case {
        const char *program;
        const char *prompt;
        std::string balls;
        std::string shape;
        // The shape with its first word misspelt, so the line fails before an element has been
        // read.
        std::string typo;
        Lines listing;
        // The number depends on the shape: with "range" as 0, the sphere's three coordinates put
        // the last word at 15, and the circle's two put it at 14.
        const char *bogusError;
    };
    const Case cases[] = {
        {GRN3D_PATH,
         "Grn3D>",
         "ball id 1 x 0 y 0 z 0 rad 0.5\nball id 2 x 3 y 0 z 0 rad 0.5\n",
         "sphere center 0 0 0 radius 1",
         "spherx center 0 0 0 radius 1",
         {"  Sphere ", "    Center = (0,0,0)", "    Radius = 1"},
         "*** Unrecognized parameter 15 (bogus)"},
        {GRN2D_PATH,
         "Grn2D>",
         "ball id 1 x 0 y 0 rad 0.5\nball id 2 x 3 y 0 rad 0.5\n",
         "circle center 0 0 radius 1",
         "circlx center 0 0 radius 1",
         {"  Circle ", "    Center = (0,0)", "    Radius = 1"},
         "*** Unrecognized parameter 14 (bogus)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        const std::string prompt = c.prompt;
        // The four range lines make c1, retype it with a misspelt shape, try the new name c2 with
        // the same mistake, and last give c1 a valid shape and c3 a valid band before failing on
        // the final word. That last line tests a refusal that comes after good elements were
        // already read for two names.
        const ProgramResult r =
            RunProgram({.program = c.program,
                        .input = c.balls + "range name c1 " + c.shape + "\n" + "range name c1 " + c.typo +
                                 "\n" + "range name c2 " + c.typo + "\n" + "range name c1 " + c.shape +
                                 " name c3 x 0 1 bogus\n" + "print rlist\n" + "print rlist c1\n" +
                                 "property color 9 range c1\n"});
        // Two refusals are expected, one for c1 and one for c2. Both misspelt words have six
        // letters, which is what substr cuts out.
        EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(),
                             "*** Unrecognized parameter 3 (" + c.typo.substr(0, 6) + ")"),
                  2)
            << r.out;
        EXPECT_TRUE(Contains(r.outLines, c.bogusError)) << r.out;
        EXPECT_EQ(Answer(r.outLines, prompt + "print rlist"),
                  (Lines{" List of Named Ranges", " --------------------", "  c1"}))
            << r.out;
        // One shape block and no more: had the refused fourth line added its repeated shape to c1,
        // the block would appear twice.
        EXPECT_EQ(Answer(r.outLines, prompt + "print rlist c1"), c.listing) << r.out;
        // Ball 1 sits at the origin and ball 2 three away, so a c1 that still has its radius of 1
        // selects just one.
        EXPECT_TRUE(Contains(r.outLines, "--- color modified in 1 balls")) << r.out;
    }
}
