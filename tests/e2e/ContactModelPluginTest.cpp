#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A run whose working folder holds the test plug-in as libtestlaw.so and a library without a
// model as emptylib.so.
ProgramResult RunWithPlugins(const std::string &input) {
    return RunProgram({.program = GRN3D_PATH,
                       .input = input,
                       .files = {{"libtestlaw.so", FileBytes(TEST_PLUGIN_DIR "/testlaw.so")},
                                 {"emptylib.so", FileBytes(TEST_PLUGIN_DIR "/emptylib.so")}}});
}

bool Lists(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(ContactModelPluginTest, LoadNeedsTheUdmModeAndFindsTheLibraryByItsBareName) {
    const ProgramResult result =
        RunWithPlugins("model load testlaw\nprint model\nconfig cppudm\n"
                       "model l testlaw\nmodel load creeplink.dll\nprint model\nquit\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model load testlaw"), (Lines{"*** C++ UDM mode not available"}));
    const Lines before = Answer(result.outLines, "Grn3D>print model");
    ASSERT_GE(before.size(), 3u);
    EXPECT_EQ(before[0], "Model ...");
    EXPECT_EQ(before[1], "      Name  Version");
    EXPECT_EQ(before[2], "---------- --------");
    EXPECT_FALSE(Lists(before, "   testlaw        7"));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model l testlaw"),
              (Lines{"--- +++ Contact Model in file testlaw.dll loaded"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model load creeplink.dll"),
              (Lines{"--- +++ Contact Model in file creeplink.dll loaded"}));
    const auto second = std::find(result.outLines.rbegin(), result.outLines.rend(), "Grn3D>print model");
    const Lines after(second.base(), result.outLines.end());
    EXPECT_TRUE(Lists(after, "   testlaw        7"));
    EXPECT_TRUE(Lists(after, "    burger        4"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ContactModelPluginTest, BadLinesEndInErrorLines) {
    const ProgramResult result =
        RunWithPlugins("model\nconfig cppudm\nmodel load emptylib.so\nmodel load nosuch\n"
                       "model nosuch\nprint pbond foo\nconfig bogus\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model"), (Lines{"*** Missing parameter 1"}));
    const Lines empty = Answer(result.outLines, "Grn3D>model load emptylib.so");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].rfind("*** ", 0), 0u);
    EXPECT_NE(empty[0].find("emptylib.so holds no contact model"), std::string::npos) << empty[0];
    const Lines missing = Answer(result.outLines, "Grn3D>model load nosuch");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].rfind("*** Contact model library nosuch.dll not found", 0), 0u) << missing[0];
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model nosuch"),
              (Lines{"*** Unrecognized parameter 1 (nosuch)"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print pbond foo"),
              (Lines{"  Bond data ...", "*** Unrecognized parameter 2 (foo)"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>config bogus"), (Lines{"*** Unrecognized parameter 1 (bogus)"}));
    EXPECT_EQ(result.exitCode, 1);
}
