#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Runs with $DISPLAY removed and puts it back afterwards.
class NoDisplay {
public:
    NoDisplay() {
        if (const char *display = std::getenv("DISPLAY"))
            saved_ = display;
        unsetenv("DISPLAY");
    }
    ~NoDisplay() {
        if (saved_)
            setenv("DISPLAY", saved_->c_str(), 1);
    }

private:
    std::optional<std::string> saved_;
};

} // namespace

// Without a display the GUI makes no window: the frame keyword is accepted and the run is a batch run.
TEST(GuiBatchTest, WithoutADisplayTheFrameKeywordIsAcceptedAndTheRunStaysInBatch) {
    NoDisplay noDisplay;
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .arguments = {"job.dat"},
         .files = {{"job.dat", "set framewin size 0.5 0.5\nball x 0 y 0 z 0 rad 1\nprint balls\n"}}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    ASSERT_FALSE(result.outLines.empty());
    EXPECT_EQ(result.outLines.front(), "--- ***************************************************");
    const Lines table = Answer(result.outLines, "Grn3D>print balls");
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.back().substr(0, 7), "     1 ");
}
