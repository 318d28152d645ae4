/*
 * Checks the text of contact listings character by character, using one ball-ball contact on the
 * default model and one ball-wall contact that carries a user model. Each test adjusts the
 * fixture's two contacts, asks Print for one kind of listing and compares the result with a
 * literal, so column widths and trailing blanks count. Rows share fixed prefixes for the ids and
 * the model name, and a test spells the row out where its changes give the contact another model
 * name.
 */
#include "model/contacts/Contact.h"

#include "kernel/core/TVRExcept.h"
#include "tests/model/TwoContactsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ContactListingTest = TwoContactsFixture;

// Each prefix is 37 characters long: two 7-wide ids, 22 for the wall mark and the right-aligned
// model name, and one blank. A change in those widths must be made in both prefixes and in Indent.
const std::string BallPrefix = "      1      2        default:linear ";
const std::string WallPrefix = "      1      3W               record ";
// As long as the prefixes, so a contact's second and later properties line up under its first.
const std::string Indent(37, ' ');

} // namespace

TEST_F(ContactListingTest, Information) {
    const std::string expected = "  Contact information...\n"
                                 " ball-1 ball-2    contact model      cbond pbond jset obj\n"
                                 " ------ ------  -------------------- ----- ----- ---- ---\n" +
                                 BallPrefix + "XXXXX          0  F\n" + WallPrefix + "               0  F\n";
    EXPECT_EQ(Print(""), expected);
    // A blank parameter gives the same listing as the spelled-out keyword, which makes it the
    // default.
    EXPECT_EQ(Print("information"), expected);
}

TEST_F(ContactListingTest, Force) {
    EXPECT_EQ(Print("force"),
              "  Contact Forces ...\n"
              " ball-1 ball-2    contact model        Normal             Shear Force Vector\n"
              " ------ ------  -------------------- -----------  ----------- ----------- -----------\n" +
                  BallPrefix + "  1.500e+00 (  0.000e+00, -2.500e+00,  0.000e+00)\n" + WallPrefix +
                  "  2.000e+00 (  0.000e+00,  0.000e+00,  0.000e+00)\n");
}

TEST_F(ContactListingTest, StrengthAndDamping) {
    ballPair->MakeRare().n_bond = 100.0;
    ballPair->MakeRare().s_bond = 50.0;
    // Bond strengths make the default model cbond.
    EXPECT_EQ(Print("strength"), " Contact Bond Strength ...\n"
                                 " ball-1 ball-2    contact model        Normal       Shear\n"
                                 " ------ ------  -------------------- ----------- -----------\n"
                                 "      1      2         default:cbond   1.000e+02   5.000e+01\n" +
                                     WallPrefix + "  0.000e+00   0.000e+00\n");
    // The ratios are set as a pair, so the current shear ratio is passed back to change the normal
    // one alone.
    wallContact->SetDampingRatios(0.25, wallContact->ShearDampingRatio());
    wallContact->SetNormalNoTension(1);
    wallContact->SetDampingMode(1);
    EXPECT_EQ(Print("damping"),
              " Viscous damping ratios and no-tension flag...\n"
              " ball-1 ball-2    contact model      normal_ratio  shear_ratio normal_notens     mode     \n"
              " ------ ------  -------------------- ------------ ------------ ------------- -------------\n"
              "      1      2         default:cbond    0.000e+00    0.000e+00         false             0\n" +
                  std::string(WallPrefix) + "   2.500e-01    0.000e+00          true             1\n");
}

TEST_F(ContactListingTest, PropertiesWithAndWithoutAName) {
    const std::string heading = "  Contact models & associated properties ...\n"
                                " ball-1 ball-2     contact model            property\n"
                                " ------ ------  -------------------- --------------------\n";
    EXPECT_EQ(Print("properties"), heading + BallPrefix + " kn=5.000e+07\n" + Indent + " ks=5.000e+07\n" +
                                       Indent + " fric=5.000e-01\n" + WallPrefix + " alpha=0.000e+00\n" +
                                       Indent + " beta=0.000e+00\n");
    // A short name picks the first property it matches: "k" fits kn and ks but prints kn. A
    // contact with no match still gets its row, filled with x.
    EXPECT_EQ(Print("properties k"),
              heading + BallPrefix + " kn=5.000e+07\n" + WallPrefix + " xxxxxxxxxxxx \n");
    EXPECT_EQ(Print("properties zz"),
              heading + BallPrefix + " xxxxxxxxxxxx \n" + WallPrefix + " xxxxxxxxxxxx \n");
}

TEST_F(ContactListingTest, InactiveContactsOnlyInZcontacts) {
    // The wall contact counts as inactive here once it has neither a normal force nor a user
    // model.
    wallContact->NormalForce() = 0.0;
    delete wallContact->GetUserModel();
    wallContact->AttachUserModel(nullptr);
    EXPECT_EQ(Print("position").find(WallPrefix), std::string::npos);
    const std::string all = Print("position", true);
    // Without its user model the contact is listed under the default name, so WallPrefix, which
    // says "record", no longer describes its row.
    EXPECT_NE(all.find("      1      3W       default:linear (  0.000e+00,  0.000e+00,  0.000e+00)\n"),
              std::string::npos);
}

TEST_F(ContactListingTest, BadParameters) {
    EXPECT_THROW(Print("foo"), CommandExcept);
    // Extra indexes start at 1: with a count of 2, index 2 is the last one accepted and 3 raises.
    ContactList::Instance().SetExtraCount(2);
    EXPECT_NE(Print("extra 2").find("Contact Extra Variable 2..."), std::string::npos);
    try {
        Print("extra 3");
        FAIL() << "no error";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Extra array index too large");
    }
    // The count belongs to the shared list, so it is put back for the tests that follow.
    ContactList::Instance().SetExtraCount(0);
}
