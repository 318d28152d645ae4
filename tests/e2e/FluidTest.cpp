#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/kernel/Bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = input, .files = std::move(files)});
}

// A fluid model over a ball, with its faces typed and one cell's pressure given, saved; and a DURV
// function that prints what a user reads of the grid.
const char *const SaveFluid = "config fluid\n"
                              "ball id 1 x 0.5 y 0.5 z 0.5 radius 0.1 density 2000\n"
                              "fluid model 0 2 0 1 0 1 size 4 2 2 property density 1000 viscosity 1e-3\n"
                              "fluid boundary velocity 0.1 0 0 xl pressure 0 xu slipwall yl slipwall yu "
                              "slipwall zl slipwall zu\n"
                              "fluid boundary pressure 2.5 at 5 1 1\n"
                              "fluid set crit 1e-8 tdel auto interval 50\n"
                              "cycle 1\n"
                              "save fluid\n";

const char *const Readings = "define v_read\n"
                             "v_cx = fc_x(4, 1, 1)\n"
                             "v_p = fc_pre(5, 1, 1)\n"
                             "end\n"
                             "v_read\n"
                             "print v_cx\n"
                             "print v_p\n"
                             "print balls\n";

} // namespace

// The fluid block travels in the save file: read back by a program configured for the fluid, it
// gives the same grid and leaves the balls after it intact; without the configuration the restore
// is refused and the model kept.
TEST(FluidTest, AFluidModelIsSavedAndRestored) {
    const ProgramResult saved = Run3d(std::string(SaveFluid) + Readings);
    EXPECT_FALSE(AnyErrorLine(saved.outLines)) << saved.out;
    const std::string file = saved.FileText("fluid.sav");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(Answer(saved.outLines, "Grn3D>print v_cx"), Lines{"v_cx = 1.750000000000e+00"});
    EXPECT_EQ(Answer(saved.outLines, "Grn3D>print v_p"), Lines{"v_p = 2.500000000000e+00"});
    const Lines balls = Answer(saved.outLines, "Grn3D>print balls");

    const ProgramResult refused =
        Run3d("ball id 7 radius 2\nrestore fluid\nprint balls\n", {{"fluid.sav", file}});
    EXPECT_TRUE(
        Contains(Answer(refused.outLines, "Grn3D>restore fluid"), "*** CONFIG FLUID command not specified"));
    const Lines kept = Answer(refused.outLines, "Grn3D>print balls");
    ASSERT_EQ(kept.size(), balls.size());
    EXPECT_EQ(kept.back().rfind("     7 ", 0), 0u) << kept.back();

    const ProgramResult restored =
        Run3d(std::string("config fluid\nrestore fluid\nsave again\n") + Readings, {{"fluid.sav", file}});
    EXPECT_FALSE(AnyErrorLine(restored.outLines)) << restored.out;
    EXPECT_EQ(Answer(restored.outLines, "Grn3D>print v_cx"), Lines{"v_cx = 1.750000000000e+00"});
    EXPECT_EQ(Answer(restored.outLines, "Grn3D>print v_p"), Lines{"v_p = 2.500000000000e+00"});
    EXPECT_EQ(Answer(restored.outLines, "Grn3D>print balls"), balls);
    const std::string again = restored.FileText("again.sav");
    ASSERT_EQ(again.size(), file.size());
    // Equal but for the header's time stamp.
    EXPECT_EQ(again.substr(54), file.substr(54));
}

// A fluid step sets the grid up once: a refused set-up is asked again at the next step.
TEST(FluidTest, TheSetUpOfAStepIsRetriedAfterARefusal) {
    const ProgramResult result = Run3d("config fluid\n"
                                       "ball id 1 radius 0.1 density 2000\n"
                                       "fluid model 0 1 0 1 0 1 size 2 2 2\n"
                                       "cycle 1\n"
                                       "fluid property density 1000\n"
                                       "cycle 1\n"
                                       "fluid reset\n"
                                       "cycle 1\n");
    EXPECT_TRUE(Contains(AnswerAt(result.outLines, "Grn3D>cycle 1", 0), "*** fluid density zero"))
        << result.out;
    EXPECT_FALSE(AnyErrorLine(AnswerAt(result.outLines, "Grn3D>cycle 1", 1))) << result.out;
    EXPECT_TRUE(
        Contains(AnswerAt(result.outLines, "Grn3D>cycle 1", 2), "*** cell size is not properly specified"));
}

namespace {

// The fluid block of SaveFluid (a 4 x 2 x 2 grid over 0..2 x 0..1 x 0..1) with `damage` applied to
// the run of bytes from the upper corner to the second z count.
std::string DamagedFluidFile(const std::string &file, const Bytes &damage) {
    const std::string tail = Bytes().F64(2).F64(1).F64(1).F64(0.5).F64(0.5).F64(0.5).I32(2).data;
    const std::size_t at = file.find(tail);
    if (at == std::string::npos || damage.data.size() != tail.size())
        return "<no fluid block>";
    std::string damaged = file;
    damaged.replace(at, tail.size(), damage.data);
    return damaged;
}

} // namespace

// A block whose counts or sizes disagree with each other was restored: cells were made for the first
// z count and the next cycle walked the second (a crash). Such a block is refused, with the model kept.
TEST(FluidTest, ABlockWhoseCountsAndSizesDisagreeIsRefused) {
    const std::string file = Run3d(SaveFluid).FileText("fluid.sav");
    ASSERT_FALSE(file.empty());
    const struct {
        const char *name;
        Bytes tail;
    } cases[] = {
        {"nz3", Bytes().F64(2).F64(1).F64(1).F64(0.5).F64(0.5).F64(0.5).I32(3)},
        {"nzbig", Bytes().F64(2).F64(1).F64(1).F64(0.5).F64(0.5).F64(0.5).I32(2147483647)},
        {"dx", Bytes().F64(2).F64(1).F64(1).F64(0.25).F64(0.5).F64(0.5).I32(2)},
        {"upper", Bytes().F64(1e30).F64(1).F64(1).F64(0.5).F64(0.5).F64(0.5).I32(2)},
    };
    for (const auto &c : cases) {
        const std::string name = c.name;
        const ProgramResult result = Run3d("config fluid\nball id 7 radius 2 density 1000\nrestore " + name +
                                               "\nprint balls\ncycle 60\n",
                                           {{name + ".sav", DamagedFluidFile(file, c.tail)}});
        EXPECT_EQ(Answer(result.outLines, "Grn3D>restore " + name).back(),
                  "*** Error reading file " + name + ".sav")
            << name << "\n"
            << result.out;
        const Lines balls = Answer(result.outLines, "Grn3D>print balls");
        ASSERT_FALSE(balls.empty()) << name;
        EXPECT_EQ(balls.back().rfind("     7 ", 0), 0u) << name << "\n" << result.out;
        EXPECT_FALSE(AnyErrorLine(Answer(result.outLines, "Grn3D>cycle 60"))) << name << "\n" << result.out;
        EXPECT_EQ(result.exitCode, 1) << name << "\n" << result.out;
    }
}

// A grid whose cells, ghost layers included, passed a 32-bit count was accepted, and the next
// boundary group allocated it wrongly and crashed. A grid no int32 indexes, or more than the machine
// holds, is refused at FLUID model, and the grid given before stays.
TEST(FluidTest, AGridThatCannotBeAllocatedIsRefused) {
    const struct {
        const char *program;
        const char *prompt;
        const char *model;
        const char *huge;
        const char *boundary;
    } cases[] = {
        {GRN3D_PATH, "Grn3D>", "0 1 0 1 0 1 size 2 2 2", "0 1 0 1 0 1 size 2 2147483647 2",
         "slipwall xl slipwall xu slipwall yl slipwall yu slipwall zl slipwall zu"},
        {GRN3D_PATH, "Grn3D>", "0 1 0 1 0 1 size 2 2 2", "0 1 0 1 0 1 size 1000 1000 1000",
         "slipwall xl slipwall xu slipwall yl slipwall yu slipwall zl slipwall zu"},
        {GRN3D_PATH, "Grn3D>", "0 1 0 1 0 1 size 2 2 2", "0 1 0 1 0 1 size 800 800 800",
         "slipwall xl slipwall xu slipwall yl slipwall yu slipwall zl slipwall zu"},
        {GRN2D_PATH, "Grn2D>", "0 1.6 0 1.6 size 2 2", "0 1.6 0 1.6 size 32 2147483647",
         "slipwall xl slipwall xu slipwall yl slipwall yu"},
    };
    for (const auto &c : cases) {
        const std::string huge = std::string("fluid model ") + c.huge;
        const ProgramResult result =
            RunProgram({.program = c.program,
                        .input = std::string("config fluid\nfluid model ") + c.model +
                                 " property density 1000 viscosity 1e-3\n" + huge + "\nfluid boundary " +
                                 c.boundary + "\ncycle 1\nquit\n"});
        EXPECT_EQ(Answer(result.outLines, c.prompt + huge), Lines{"*** Memory allocation error"})
            << result.out;
        EXPECT_FALSE(
            AnyErrorLine(Answer(result.outLines, std::string(c.prompt) + "fluid boundary " + c.boundary)))
            << result.out;
        EXPECT_FALSE(AnyErrorLine(Answer(result.outLines, std::string(c.prompt) + "cycle 1"))) << result.out;
        EXPECT_EQ(result.exitCode, 1) << result.out;
    }
}
