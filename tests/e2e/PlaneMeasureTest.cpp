#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// MEASURE and PRINT measure of measurement circles as a grn2d user types them.

namespace {

const Lines ValuesHeader = {
    "                Coord.  Sliding                                  strain-",
    "   ID Porosity  number fraction          stress                   rate",
    "----- -------- ------- -------- ----------- -----------  ----------- -----------"};

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH,
                       .input = input,
                       .files = std::move(files),
                       .environment = {{"OMP_NUM_THREADS", "1"}},
                       .timeout = std::chrono::seconds(60)});
}

// Disks dropped into a box of line walls, with a circle over the lower ones.
const char *const SettlingDisks = "set grav 0 -10\n"
                                  "wall id 1 nodes -3 6 -3 0 3 0 3 6 kn 1e6 ks 1e6 friction 0.5\n"
                                  "ball id 1 x -2 y 1 rad 1\nball id 2 x 0 y 1.1 rad 1\n"
                                  "ball id 3 x 2 y 1 rad 1\nball id 4 x -1 y 2.9 rad 1\n"
                                  "ball id 5 x 1 y 3 rad 1\n"
                                  "prop kn 1e6 ks 1e6 friction 0.5 dens 1000\n"
                                  "measure id 1 x 0 y 1.5 radius 2\n";

} // namespace

TEST(PlaneMeasureTest, MeasureMakesCirclesAndPrintShowsThem) {
    const ProgramResult r = Run2d("ball id 1 x 2 y 0 rad 1\n"
                                  "measure id 1 x 0 y 0 radius 2\nmeasure id 2 Y 3\nmeasure id 0 x 1\n"
                                  "measure position (4,5) rad 0.5\nprint measure\nprint measure 7\n"
                                  "print measure 2\nprint measure 1 3\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>measure id 0 x 1"), Lines{"*** ID number of zero not allowed"}) << r.out;
    EXPECT_EQ(
        Answer(out, "Grn2D>print measure"),
        (Lines{"  Measurement circles ...", "   ID      Radius  Position",
               "----- -----------  -----------------------", "    1   2.000e+00 (  0.000e+00,  0.000e+00)",
               "    2   0.000e+00 (  0.000e+00,  3.000e+00)",
               "    3   5.000e-01 (  4.000e+00,  5.000e+00)"}));
    EXPECT_EQ(Answer(out, "Grn2D>print measure 7"), Lines{"*** Measurement circle 7 does not exist"});
    EXPECT_EQ(Answer(out, "Grn2D>print measure 2"),
              Concat({ValuesHeader, {"*** Bad radius of measurement-circle"}}));
    // The disk's lens with the circle: 1.403066 of 4π.
    EXPECT_EQ(Answer(out, "Grn2D>print measure 1 3"),
              Concat({ValuesHeader,
                      {"    1   0.8883   0.000   0.0000   0.000e+00   0.000e+00    0.000e+00   0.000e+00",
                       "                                  0.000e+00   0.000e+00    0.000e+00   0.000e+00"},
                      ValuesHeader,
                      {"    3   1.0000   0.000   0.0000   0.000e+00   0.000e+00    0.000e+00   0.000e+00",
                       "                                  0.000e+00   0.000e+00    0.000e+00   0.000e+00"}}));
}

// Saved half way, restored and run on, the circle's values and the save file are those of the run
// that went on without the save; the save file of a restored model is the file it was restored from.
TEST(PlaneMeasureTest, CirclesRunOnFromASaveFileAsIfUninterrupted) {
    const ProgramResult whole =
        Run2d(std::string(SettlingDisks) + "cycle 200\nprint measure 1\ncycle 200\nprint measure 1\n"
                                           "save whole.sav\nquit\n");
    EXPECT_FALSE(AnyErrorLine(whole.outLines)) << whole.out;
    const ProgramResult first =
        Run2d(std::string(SettlingDisks) + "cycle 200\nprint measure 1\nsave half.sav\nquit\n");
    const ProgramResult second = Run2d("restore half.sav\nsave again.sav\nprint measure\ncycle 200\n"
                                       "print measure 1\nsave whole.sav\nquit\n",
                                       {{"half.sav", first.FileText("half.sav")}});
    EXPECT_FALSE(AnyErrorLine(second.outLines)) << second.out;
    const std::size_t header = 200;
    const std::string half = first.FileText("half.sav");
    EXPECT_TRUE(second.FileText("again.sav").substr(header) == half.substr(header));
    const std::string uninterrupted = whole.FileText("whole.sav");
    const std::string resumed = second.FileText("whole.sav");
    EXPECT_EQ(resumed.size(), uninterrupted.size());
    EXPECT_TRUE(resumed.substr(header) == uninterrupted.substr(header));
    EXPECT_EQ(
        Answer(second.outLines, "Grn2D>print measure"),
        (Lines{"  Measurement circles ...", "   ID      Radius  Position",
               "----- -----------  -----------------------", "    1   2.000e+00 (  0.000e+00,  1.500e+00)"}));
    const Lines settled = AnswerAt(whole.outLines, "Grn2D>print measure 1", 1);
    EXPECT_EQ(Answer(second.outLines, "Grn2D>print measure 1"), settled);
    ASSERT_EQ(settled.size(), 5u);
    EXPECT_NE(settled, AnswerAt(whole.outLines, "Grn2D>print measure 1", 0)) << "the disks moved";
    EXPECT_LT(Column(settled[3], 4), 0.0) << "compressed: negative stress σ11";
}
