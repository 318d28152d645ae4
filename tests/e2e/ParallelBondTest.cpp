/*
 * Runs the 3D program on typed command scripts and compares its transcript with expected text,
 * blanks included. A test joins a script from BondedPair, Pull and its own commands, hands it to
 * Run3d, and cuts the reply to one command out of the output lines with Answer. Runs share nothing
 * but files: the bytes of a save file from one result go into the file map of the next run.
 * Because replies are found by the echoed command, the script text and the line passed to Answer
 * must agree to the letter.
 */
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = input, .files = std::move(files)});
}

// Binary mode and stream buffer iterators keep every byte, blanks and line ends too. A file that
// cannot be opened gives an empty string rather than an error here.
std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lines after the last line equal to `line`, up to the next prompt.
Lines Answer(const Lines &lines, const std::string &line) {
    // The search runs backwards, and base() of the reverse iterator is the element after the
    // match, so the loop below starts on the line that follows the command.
    auto it = std::find(lines.rbegin(), lines.rend(), line);
    if (it == lines.rend())
        return {"<no line " + line + ">"};
    Lines answer;
    for (auto next = it.base(); next != lines.end() && next->rfind("Grn3D>", 0) != 0; ++next)
        answer.push_back(*next);
    return answer;
}

// Two unit balls that touch at x = 1, without contact stiffness, joined by a bond of radius 1
// (A = pi) with kn A = ks A = 1e6; the normal strength 40 holds a pull of 50 (stress 15.9) and
// not one of 150 (47.7).
const char *const BondedPair = "ball id 1 x 0 rad 1\n"
                               "ball id 2 x 2 rad 1\n"
                               "property density 1000 kn 0 ks 0\n"
                               "property pb_radius 1 pb_kn 318309.886 pb_ks 318309.886 pb_nstrength 40 "
                               "pb_sstrength 100\n";

// The two forces are equal and opposite, so the pair is stretched without being pushed along x.
// Pull(50) types -50.000000 for ball 1 at x = 0 and 50.000000 for ball 2 at x = 2.
std::string Pull(double force) {
    return "property xforce " + std::to_string(-force) + " range id 1\nproperty xforce " +
           std::to_string(force) + " range id 2\n";
}

const Lines ForceHeading = {"  Bond data ...", "ball-1 ball-2   Normal       Shear",
                            "------ ------ -----------  -----------"};

} // namespace

TEST(ParallelBondRunTest, BondCarriesAPullAndBreaksInTension) {
    // The callbacks count the bonds made and broken and keep the break mode (0 tension, 1 shear) plus 10.
    const std::string onBreak = "define f_made\nv_made = v_made + 1\nend\nset durvcall 10 f_made\n"
                                "define f_break\nv_mode = dc_arg(1) + 10\nv_breaks = v_breaks + 1\nend\n"
                                "set durvcall 11 f_break\n";
    // The callbacks are installed ahead of BondedPair because its last property line already
    // creates the bond, which v_made has to count.
    const ProgramResult result =
        Run3d(onBreak + BondedPair + Pull(50) + "cycle 3000\nprint pbond force\nprint contacts force\n" +
              "print pbond\n" + Pull(150) +
              "cycle 500\nprint pbond force\nprint v_made\nprint v_breaks\nprint v_mode\nquit\n");
    const Lines created =
        Answer(result.outLines, "Grn3D>property pb_radius 1 pb_kn 318309.886 pb_ks 318309.886 "
                                "pb_nstrength 40 pb_sstrength 100");
    ASSERT_GE(created.size(), 2u);
    EXPECT_EQ(created[0], "--- pb_radius modified in 1 contacts");
    EXPECT_EQ(created[1], "--- 1 parallel bonds created");

    // This command is typed twice, and Answer would return the reply after the break. A forward
    // search finds the one made under the pull of 50.
    const auto first = std::find(result.outLines.begin(), result.outLines.end(), "Grn3D>print pbond force");
    ASSERT_NE(first, result.outLines.end());
    const Lines held(first + 1, first + 5);
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(Lines(held.begin(), held.begin() + 3), ForceHeading);
    // The first 26 characters hold both ids and the normal force; the shear is not compared. A
    // pull of 50 is listed as -50.
    EXPECT_EQ(held[3].substr(0, 26), "     1      2  -5.000e+01 ") << held[3];

    const Lines contact = Answer(result.outLines, "Grn3D>print contacts force");
    ASSERT_EQ(contact.size(), 4u);
    // With kn and ks 0 the contact itself carries nothing, so the bond holds the whole pull.
    EXPECT_EQ(contact[3].substr(37, 12), "  0.000e+00 ") << contact[3];

    const Lines position = Answer(result.outLines, "Grn3D>print pbond");
    ASSERT_EQ(position.size(), 4u);
    // The stretch is only 50 / 1e6 = 5e-5 and even on both sides, so the bond is still listed at x
    // = 1.
    EXPECT_EQ(position[3],
              "     1      2   3.183e+05   3.183e+05   1.000e+00 (  1.000e+00,  0.000e+00,  0.000e+00)");

    // The last listing has its headings and no row, since the broken bond is gone.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print pbond force"), ForceHeading);
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_made"), (Lines{"v_made = 1"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_breaks"), (Lines{"v_breaks = 1"}));
    // Tension is mode 0, which is also what an untouched variable would show. The added 10 proves
    // that the callback ran.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print v_mode"), (Lines{"v_mode = 10"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ParallelBondRunTest, SaveAndRestoreKeepEveryBondValue) {
    const std::string listings =
        "print pbond position\nprint pbond force\nprint pbond moment\nprint pbond stress\n";
    const ProgramResult saved =
        Run3d(std::string(BondedPair) + Pull(50) + "cycle 100\n" + listings + "save bond.sav\nquit\n");
    ASSERT_EQ(saved.exitCode, 0);
    const ProgramResult restored =
        Run3d("restore bond.sav\n" + listings + "quit\n", {{"bond.sav", saved.FileText("bond.sav")}});
    for (const char *keyword : {"position", "force", "moment", "stress"}) {
        const std::string line = std::string("Grn3D>print pbond ") + keyword;
        const Lines before = Answer(saved.outLines, line);
        // Three heading lines and one bond row. Without this check, two runs that both lack the
        // command line would give equal answers and pass.
        EXPECT_EQ(before.size(), 4u) << keyword;
        EXPECT_EQ(Answer(restored.outLines, line), before) << keyword;
    }
}

// The balls overlap around x = 0.75 and x = 2.25, so the range from 2 to 3 takes in the second
// contact alone, and the model is installed at 1 contact.
TEST(ParallelBondRunTest, UserModelOnARangeAndItsPlugInNeededToRestore) {
    const std::map<std::string, std::string> plugin = {
        {"libtestlaw.so", FileBytes(TEST_PLUGIN_DIR "/testlaw.so")}};
    const ProgramResult saved =
        Run3d("config cppudm\nmodel load testlaw\n"
              "ball id 1 x 0 rad 1\nball id 2 x 1.5 rad 1\nball id 3 x 3 rad 1\n"
              "model testlaw range x 2 3\nproperty tl_kn 5e6\nprint contacts information\n"
              "save m.sav\nquit\n",
              plugin);
    EXPECT_EQ(Answer(saved.outLines, "Grn3D>model testlaw range x 2 3"),
              (Lines{"--- user-defined contact model [testlaw] installed at 1 contacts"}));
    EXPECT_EQ(Answer(saved.outLines, "Grn3D>property tl_kn 5e6"),
              (Lines{"--- tl_kn accepted by 1 user-defined contact models", "", "", ""}));
    const Lines listed = Answer(saved.outLines, "Grn3D>print contacts information");
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(std::count_if(
                  listed.begin(), listed.end(),
                  [](const std::string &l) { return l.find("             testlaw ") != std::string::npos; }),
              1);

    // The plug-in file is present in the refused run as well, so what that run lacks is the
    // commands that load the model, not the file.
    std::map<std::string, std::string> files = plugin;
    files["m.sav"] = saved.FileText("m.sav");
    const ProgramResult missing = Run3d("restore m.sav\nprint contacts information\nquit\n", files);
    const Lines refused = Answer(missing.outLines, "Grn3D>restore m.sav");
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back(), "*** Contact model not available");
    // The model is loaded before the restore, and the listing must then equal the one printed
    // before saving.
    const ProgramResult loaded =
        Run3d("config cppudm\nmodel load testlaw\nrestore m.sav\nprint contacts information\nquit\n", files);
    EXPECT_EQ(Answer(loaded.outLines, "Grn3D>print contacts information"), listed);
}
