#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

// The program registers no general-ball type: every type word is unknown.
TEST(GeneralBallRunTest, WithoutRegisteredTypesEveryTypeIsRefused) {
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH, .input = "ball type cube id 4 x 1 density 2\nball type\nball t x\n"});
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>ball type cube id 4 x 1 density 2"),
              Lines{"*** Unrecognized parameter 2 (cube)"});
    EXPECT_EQ(Answer(out, "Grn3D>ball type"), Lines{"*** Missing parameter 2"});
    EXPECT_EQ(Answer(out, "Grn3D>ball t x"), Lines{"*** Unrecognized parameter 2 (x)"});
}
