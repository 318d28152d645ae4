#include "model/module/BuildCommand.h"

#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BuildCommandTest : public ModelFixture {
protected:
    // The error text of "build" on the line; empty when nothing was raised.
    static std::string Build(const char *line) {
        CommandLine text(line);
        text.command.Skip();
        try {
            BuildCommand(text.command, text.console);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
};

} // namespace

// An empty brick model has no cells: every cell index is out of bounds; "proc" reads its processor
// before the indices.
TEST_F(BuildCommandTest, CellIndicesOfAnEmptyBrickModelAreOutOfBounds) {
    ModelState::Instance().brickModel = NewBrickModel();
    const std::string outside = "Given index number(s) out of bounds";
    for (const char *line : {"build set matrix 0 0 0", "build set null 0 0 0", "build set dmatrix 0 0 0",
                             "build set hsmatrix -1 0 0", "build set proc 3 0 0 0", "build s p 0 0 0 0"})
        EXPECT_EQ(Build(line), outside) << line;
    EXPECT_EQ(Build("build set proc 0 0 0"), "Missing parameter 6");
    EXPECT_EQ(Build("build set matrix 0 0"), "Missing parameter 5");
    EXPECT_EQ(Build("build set bogus 0 0 0"), "Unrecognized parameter 2 (bogus)");
    EXPECT_EQ(Build("build junk junk"), "");
}

// Without a brick model "assembly", "set" and "read" take only their keyword; "pbrick" and "multi"
// make the model first, so it stays when their work fails.
TEST_F(BuildCommandTest, OnlyPbrickAndMultiMakeTheBrickModel) {
    EXPECT_EQ(Build("build set matrix 0 0 0"), "Unrecognized parameter 2 (matrix)");
    EXPECT_EQ(Build("build assembly 1 1 1"), "Unrecognized parameter 2 (1)");
    EXPECT_EQ(Build("build read matrix.txt"), "Unrecognized parameter 2 (matrix.txt)");
    EXPECT_EQ(Build("build junk read"), "");
    EXPECT_EQ(ModelState::Instance().brickModel, nullptr);
    EXPECT_EQ(Build("build multi 1 1"), "Missing parameter 4");
    EXPECT_NE(ModelState::Instance().brickModel, nullptr);
    ModelFixture::Clear();
    EXPECT_EQ(ModelState::Instance().brickModel, nullptr) << "a reset deletes it";
    EXPECT_NE(Build("build pbrick"), "");
    EXPECT_NE(ModelState::Instance().brickModel, nullptr);
}
