#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// DELETE and DAMP of grn2d as a user types them.

namespace {

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH, .input = input, .files = std::move(files)});
}

// Three fixed disks in a row, two on them and one on top (in the group "top"), settled under
// gravity: nine contacts.
const char *const SettledBed = "set disk 1\nset gravity 0 -10\n"
                               "ball id 1 x 0 y 0 radius 1 density 1000\n"
                               "ball id 2 x 2 y 0 radius 1 density 1000\n"
                               "ball id 3 x 4 y 0 radius 1 density 1000\nfix x y spin range id 1 3\n"
                               "ball id 4 x 1 y 1.74 radius 1 density 1000\n"
                               "ball id 5 x 3 y 1.74 radius 1 density 1000\n"
                               "ball id 6 x 2 y 3.48 radius 1 density 1000\n"
                               "property kn 1e8 ks 1e8\ngroup top range id 6\ncycle 2000\n";

// Three disks resting on a line-wall floor at y = -1.
const char *const DisksOnAFloor = "set disk 1\nset gravity 0 -10\nwall id 1 nodes -2 -1 8 -1 kn 1e8\n"
                                  "ball id 1 x 0 y 0.01 radius 1 density 1000\n"
                                  "ball id 2 x 2.5 y 0.01 radius 1 density 1000\n"
                                  "ball id 3 x 5 y 0.01 radius 1 density 1000\n"
                                  "property kn 1e8\ncycle 500\n";

// Whether a "print bc" listing names the disk, as a row or as a partner.
bool NamesDisk(const Lines &listing, const std::string &id) {
    for (std::size_t n = 2; n < listing.size(); ++n)
        if ((" " + listing[n] + " ").find(" " + id + " ") != std::string::npos)
            return true;
    return false;
}

} // namespace

// A disk deleted from a settled bed takes its contacts along; a range deletes the disks it holds and
// they leave their group. Saved, restored and run on, the bed is the one the uninterrupted run has.
TEST(PlaneDeleteDampTest, DeletedDisksLeaveTheBedAndStayDeleted) {
    const std::string deletion = std::string(SettledBed) +
                                 "print bc\ndelete balls 5\ndelete balls 9\nprint bc\n"
                                 "delete balls range id 6\nprint group\n";
    const std::string after = "print bc\ncycle 100\nprint ball position\n";
    const ProgramResult whole = Run2d(deletion + "save bed.sav\n" + after + "quit\n");
    const Lines &out = whole.outLines;
    EXPECT_TRUE(NamesDisk(Answer(out, "Grn2D>print bc"), "5")) << whole.out;
    EXPECT_EQ(Answer(out, "Grn2D>delete balls 5"), Lines{"--- Ball 5 deleted"});
    EXPECT_EQ(Answer(out, "Grn2D>delete balls 9"), Lines{"*** Ball 9 does not exist"});
    const Lines bc = AnswerAt(out, "Grn2D>print bc", 1);
    EXPECT_FALSE(NamesDisk(bc, "5")) << whole.out;
    EXPECT_TRUE(NamesDisk(bc, "6"));
    EXPECT_EQ(Answer(out, "Grn2D>delete balls range id 6"), Lines{"--- 1 balls deleted"});
    EXPECT_TRUE(Contains(Answer(out, "Grn2D>print group"),
                         "                 top                            0       0"))
        << whole.out;
    const Lines positions = Answer(out, "Grn2D>print ball position");
    ASSERT_EQ(positions.size(), 7u) << whole.out;

    const ProgramResult resumed =
        Run2d("restore bed.sav\n" + after + "quit\n", {{"bed.sav", whole.FileText("bed.sav")}});
    EXPECT_FALSE(AnyErrorLine(resumed.outLines)) << resumed.out;
    EXPECT_EQ(Answer(resumed.outLines, "Grn2D>print bc"), AnswerAt(out, "Grn2D>print bc", 2));
    EXPECT_EQ(Answer(resumed.outLines, "Grn2D>print ball position"), positions);
}

// The floor deleted: its contacts go with it, a missing id is warned of, and the disks fall.
TEST(PlaneDeleteDampTest, ADeletedWallLetsTheDisksFall) {
    const ProgramResult r =
        Run2d(std::string(DisksOnAFloor) + "print contacts\ndelete walls 1 7\nprint contacts\ncycle 500\n"
                                           "print ball position\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>print contacts").size(), 6u) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>delete walls 1 7"),
              (Lines{"--- Wall 1 deleted", "+++ Wall 7 does not exist"}))
        << r.out;
    EXPECT_EQ(AnswerAt(out, "Grn2D>print contacts", 1).size(), 3u) << "the title and headers alone";
    const Lines positions = Answer(out, "Grn2D>print ball position");
    ASSERT_EQ(positions.size(), 6u) << r.out;
    // Half a second of free fall: 1.25 below the resting height 0.
    for (std::size_t row = 3; row < 6; ++row)
        EXPECT_LT(std::stod(positions[row].substr(positions[row].find(',') + 1)), -1.2) << positions[row];
}

// DAMP of the disks and contacts in a range, and of the defaults, as its notices and PRINT damp show.
TEST(PlaneDeleteDampTest, DampSetsTheDisksContactsAndDefaults) {
    const ProgramResult r =
        Run2d(std::string(SettledBed) + "damp local 0.3 range id 1\n"
                                        "damp viscous normal 0.2 shear -1 notension on mode 1\n"
                                        "damp default local 0.4\nprint damp\nprint damp local range id 1 2\n"
                                        "print damp viscous\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>damp local 0.3 range id 1"),
              Lines{"--- local damping set 0.3 at [1] balls"});
    EXPECT_EQ(Answer(out, "Grn2D>damp viscous normal 0.2 shear -1 notension on mode 1"),
              (Lines{"--- viscous damping for NORMAL set 0.2 at [9] contacts",
                     "--- set ZERO, negative value inputted for viscous damping SHEAR ",
                     "--- viscous damping for SHEAR set 0 at [9] contacts",
                     "--- NOTENSION switch ON for viscous damping at [9] contacts",
                     "--- mode 1 is set for viscous damping at [9] contacts"}))
        << r.out;
    const Lines defaults = Answer(out, "Grn2D>print damp");
    EXPECT_TRUE(Contains(defaults, " default local damping coefficient = 0.4"));
    EXPECT_TRUE(Contains(defaults, " default critical damping ratio (NORMAL) = 0.2"));
    EXPECT_TRUE(Contains(defaults, " default no-tension flag = true"));
    EXPECT_EQ(Answer(out, "Grn2D>print damp local range id 1 2"),
              (Lines{"Local damping coefficients ...", "    ID  damp_coeff", "------ -----------",
                     "     2   7.000e-01", "     1   3.000e-01"}));
    const Lines viscous = Answer(out, "Grn2D>print damp viscous");
    EXPECT_TRUE(Contains(
        viscous,
        "      4      1        default:linear    2.000e-01    0.000e+00          true             1"))
        << r.out;
}

// Two disks of mass 1 meet head on at speed 1 each: a normal ratio given by DAMP to their contact
// damps the rebound as the same ratio given as the default before the contact was made.
TEST(PlaneDeleteDampTest, ViscousDampingOfAContactDampsItsRebound) {
    const auto collision = [](const std::string &before, const std::string &after) {
        const ProgramResult r = Run2d("set disk 1\nset damp local 0\n" + before +
                                      "ball id 1 x -1.001 y 0 radius 1 density 0.3183098861837907\n"
                                      "ball id 2 x 1.001 y 0 radius 1 density 0.3183098861837907\n"
                                      "property kn 1e6\nproperty xvelocity 1 range x -3 0\n"
                                      "property xvelocity -1 range x 0 3\n" +
                                      after + "cycle 1000\nprint ball velocity\nquit\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        return r;
    };
    const ProgramResult given = collision("damp default viscous normal 0.3\n", "");
    const ProgramResult damped = collision("", "damp viscous normal 0.3\n");
    const ProgramResult elastic = collision("", "");
    EXPECT_EQ(Answer(damped.outLines, "Grn2D>damp viscous normal 0.3"),
              Lines{"--- viscous damping for NORMAL set 0.3 at [1] contacts"});
    const Lines velocities = Answer(damped.outLines, "Grn2D>print ball velocity");
    ASSERT_EQ(velocities.size(), 5u) << damped.out;
    EXPECT_EQ(velocities, Answer(given.outLines, "Grn2D>print ball velocity"));
    EXPECT_EQ(velocities[4], "     1 ( -3.396e-01,  0.000e+00)   0.000e+00");
    EXPECT_EQ(Answer(elastic.outLines, "Grn2D>print ball velocity")[4],
              "     1 ( -1.015e+00,  0.000e+00)   0.000e+00");
}

// A disk or wall deleted from a contact's callback would be freed under the walk that announces the
// contact: DELETE refuses there, the new disk is taken back, and the model stays as it was.
TEST(PlaneDeleteDampTest, NoDeletionFromAContactCallback) {
    const ProgramResult r = Run2d("ball id 1 x 0 y 0 radius 1\nwall id 1 nodes -5 -2 5 -2 kn 1e6\n"
                                  "define f_bad\ncommand\ndelete balls 1\nend_command\nend\n"
                                  "define f_wall\ncommand\ndelete walls 1\nend_command\nend\n"
                                  "set durvcall 6 f_bad\nball id 2 x 1.5 y 0 radius 1\n"
                                  "set durvcall 6 f_wall\nball id 3 x 0 y -1.5 radius 1\n"
                                  "print ball position\nprint walls\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>ball id 2 x 1.5 y 0 radius 1"),
              (Lines{"DURV>delete balls 1", "*** Cannot delete balls from a contact callback"}))
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>ball id 3 x 0 y -1.5 radius 1"),
              (Lines{"DURV>delete walls 1", "*** Cannot delete walls from a contact callback"}));
    const Lines disks = Answer(out, "Grn2D>print ball position");
    ASSERT_EQ(disks.size(), 4u) << r.out;
    EXPECT_EQ(disks[3].substr(0, 6), "     1");
    EXPECT_EQ(Answer(out, "Grn2D>print walls").size(), 4u) << r.out;
}
