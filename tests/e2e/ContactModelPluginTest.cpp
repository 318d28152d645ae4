/*
 * Checks how grn3d and grn2d load contact models from shared libraries, and what they answer when
 * a load or a name fails. The grn3d runs start with two test libraries copied into their folder;
 * the grn2d run gets no files. Each script types config cppudm before the loads it expects to
 * succeed. An error line does not stop a run, but each script provokes at least one and ends with
 * exit code 1.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the library's bytes unchanged. A path that cannot be opened gives an empty
// string, not an error.
std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A run whose working folder holds the test plug-in as libtestlaw.so and a library without a
// model as emptylib.so.
ProgramResult RunWithPlugins(const std::string &input) {
    // The lib prefix means that a load of plain testlaw has to work out the file name. No quit is
    // added: the caller types it or lets the input run out.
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
    // The first load comes before config cppudm and must be refused; afterwards the same library
    // loads, with the keyword cut to l.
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
    // print model is typed twice, so the search runs backwards to the later echo; base() of that
    // reverse iterator is the line just after it.
    const auto second = std::find(result.outLines.rbegin(), result.outLines.rend(), "Grn3D>print model");
    const Lines after(second.base(), result.outLines.end());
    EXPECT_TRUE(Lists(after, "   testlaw        7"));
    // burger comes with creeplink: a model's name need not be that of its library.
    EXPECT_TRUE(Lists(after, "    burger        4"));
    EXPECT_EQ(result.exitCode, 1);
}

TEST(ContactModelPluginTest, BadLinesEndInErrorLines) {
    const ProgramResult result =
        RunWithPlugins("model\nconfig cppudm\nmodel load emptylib.so\nmodel load nosuch\n"
                       "model nosuch\nprint pbond foo\nconfig bogus\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model"), (Lines{"*** Missing parameter 1"}));
    const Lines empty = Answer(result.outLines, "Grn3D>model load emptylib.so");
    ASSERT_EQ(empty.size(), 1u);
    // With position 0 rfind can match only at the start, so this is a prefix test; the text
    // between the stars and the library's name is left open.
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

// grn2d installs a plug-in's model on the disks' contacts of a range only; PROPERTY reaches it there
// and "print contacts" names it beside the contact left on the built-in law.
TEST(ContactModelPluginTest, APlugInModelServesTheContactsOfDisks) {
    // Radii of 1 and centres 1.9 apart give contacts 1-2 and 3-4, each overlapping by 0.1; balls 2
    // and 3 are 3.1 apart and do not touch.
    const ProgramResult result = RunProgram(
        {.program = GRN2D_PATH,
         .input = "config cppudm\nmodel load creeplink\nball id 1 x 0 y 0 rad 1\nball id 2 x 1.9 y 0 rad 1\n"
                  "ball id 3 x 5 y 0 rad 1\nball id 4 x 6.9 y 0 rad 1\nmodel burger range id 1 2\n"
                  "property bur_knk 1e6 range id 1 4\nproperty bur_knk multiply 2\nprint contacts\n"
                  "model nosuch\nquit\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn2D>model burger range id 1 2"),
              (Lines{"--- user-defined contact model [burger] installed at 1 contacts"}));
    // Range id 1 4 takes in both contacts, but only 1-2 carries burger, so the count is 1 with the
    // range and without it.
    for (const char *line :
         {"Grn2D>property bur_knk 1e6 range id 1 4", "Grn2D>property bur_knk multiply 2"}) {
        const Lines answer = Answer(result.outLines, line);
        ASSERT_FALSE(answer.empty()) << line;
        EXPECT_EQ(answer[0], "--- bur_knk accepted by 1 user-defined contact models");
    }
    const Lines contacts = Answer(result.outLines, "Grn2D>print contacts");
    // Three heading lines, then one row for each contact with the higher id first.
    ASSERT_EQ(contacts.size(), 5u);
    EXPECT_EQ(contacts[3], "      2      1                burger                0   0");
    EXPECT_EQ(contacts[4], "      4      3        default:linear                0   0");
    EXPECT_EQ(Answer(result.outLines, "Grn2D>model nosuch"),
              (Lines{"*** Unrecognized parameter 1 (nosuch)"}));
    EXPECT_EQ(result.exitCode, 1);
}
