/*
 * Feeds whole scripts to grn3d and compares the printed values and error lines with fixed text.
 * Each script creates its balls, then defines DURV programs and runs them by typing their names.
 * Results come out through variables: a program assigns them and a later print line shows them.
 * Variables outlive the program that set them, so the v_c stored by look serves swap, again,
 * badprop and badmodel after it.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>

// Contacts, bonds and clumps reached from DURV programs in the real program; errors are typed lines,
// so that the run goes on after each.
namespace {

// The input must end in a newline, because quit is appended straight after it and would otherwise
// join the last typed line.
ProgramResult RunTyped(const std::string &input) {
    return RunProgram({.program = GRN3D_PATH, .input = input + "quit\n"});
}

} // namespace

TEST(ContactIntrinsicTest, PlugInPropertiesAndModelsByName) {
    // Centres 2 apart with radii of 1 make the balls just touch, so contact_head has a contact to
    // return without any cycle.
    const ProgramResult r = RunTyped("config cppudm\nmodel load dashlink\nmodel load creeplink\n"
                                     "ball id 1 x 0 radius 1 density 1000\n"
                                     "ball id 2 x 2 radius 1 density 1000\n"
                                     "model visdamp\nproperty visd_mode 1\n"
                                     "define look\nv_c = contact_head\nv_mode = c_prop(v_c, 'visd_mode')\n"
                                     "v_name = c_model(v_c)\nend\nlook\nprint v_mode\nprint v_name\n"
                                     "define swap\nc_model(v_c) = 'burger'\nend\nswap\n"
                                     "property bur_knk 5e5\n"
                                     "define again\nv_before = c_prop(v_c, 'bur_knk')\n"
                                     "c_model(v_c) = 'burger'\nv_after = c_prop(v_c, 'bur_knk')\n"
                                     "v_name = c_model(v_c)\nend\nagain\n"
                                     "print v_before\nprint v_after\nprint v_name\n"
                                     "define badprop\nv_x = c_prop(v_c, 'nosuch')\nend\nbadprop\n"
                                     "define badmodel\nc_model(v_c) = 'nosuch'\nend\nbadmodel\n");
    EXPECT_TRUE(Contains(r.outLines, "v_mode = 1.000000000000e+00")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_name = visdamp")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_before = 5.000000000000e+05")) << r.out;
    // Assigning burger to a contact that already has it still installs the model afresh: bur_knk,
    // 5e5 before, reads 0 afterwards.
    EXPECT_TRUE(Contains(r.outLines, "v_after = 0.000000000000e+00")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_name = burger")) << r.out;
    // The message names burger, the model the contact holds once swap and again have run.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>badprop"), (Lines{"*** Property nosuch not found in model burger"}));
    EXPECT_EQ(Answer(r.outLines, "Grn3D>badmodel"),
              (Lines{"*** nosuch not recognized as model name in c_model"}));
}

TEST(ContactIntrinsicTest, BondsAndClumpsBuiltFromAProgram) {
    const ProgramResult r = RunTyped("ball id 1 x 0 radius 1 density 1000\n"
                                     "ball id 2 x 2 radius 1 density 1000\n"
                                     "ball id 3 x 10 radius 1 density 1000\n"
                                     "define bondclump\nv_c = contact_head\n"
                                     "c_nstrength(v_c) = 5\nv_on = c_bflag(v_c)\n"
                                     "c_nstrength(v_c) = 0\nv_off = c_bflag(v_c)\n"
                                     "v_one = cl_id(cl_add(null, find_ball(1)))\n"
                                     "v_two = cl_id(cl_add(null, find_ball(3)))\n"
                                     "v_rel = cl_rel(clump_head, find_ball(1))\n"
                                     "v_head = cl_id(clump_head)\nend\nbondclump\n"
                                     "print v_on\nprint v_off\nprint v_one\nprint v_two\nprint v_head\n"
                                     "define nobond\nv_x = pb_kn(contact_head)\nend\nnobond\n");
    // A normal strength of 5 turns the bond flag on and 0 turns it off. The clumps are numbered in
    // order of creation and clump_head gives the newer, hence 2.
    for (const char *line : {"v_on = 1", "v_off = 0", "v_one = 1", "v_two = 2", "v_head = 2"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << '\n' << r.out;
    // The script makes no parallel bond at this contact, so pb_kn refuses it as an argument.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>nobond"), (Lines{"*** Bad argument 1 to function pb_kn"}));
}
