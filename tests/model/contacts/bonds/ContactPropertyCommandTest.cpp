/*
 * Runs property commands against the fixture's contacts and checks both the notices printed and
 * the bonds that result. A command line goes in through Property or Read, and the effect is read
 * back from the contacts themselves. The count of modified contacts covers contacts that cannot
 * take a bond, so notice and stored value are checked separately.
 */
#include "model/contacts/bonds/ContactPropertyCommand.h"

#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/ContactModelCommandOf.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/dimension/Dim3.h"
#include "tests/model/TwoContactsFixture.h"

#include <gtest/gtest.h>

namespace {
using ContactPropertyCommandTest = TwoContactsFixture;
} // namespace

TEST_F(ContactPropertyCommandTest, PropertyBondStrengthsAndNotices) {
    // The third contact joins two balls that do not touch: it is counted in "3 contacts" but gets
    // neither kind of bond.
    Ball *far = LoneBall(Vector3D(0, 5, 0), 1.0, 4);
    Contact *apart = Contact::Link(*a, *far);
    apart->Announce();
    // Starting unbonded makes the first n_bond command report exactly one bond created.
    ballPair->Bonded() = 0;

    EXPECT_EQ(Property("n_bond 100"), "--- n_bond modified in 3 contacts\n--- 1 contact bonds created\n");
    EXPECT_EQ(ballPair->Rare().n_bond, 100.0);
    EXPECT_EQ(ballPair->Bonded(), 1);
    EXPECT_EQ(apart->Rare().n_bond, 0.0);
    EXPECT_EQ(wallContact->Rare().n_bond, 0.0);
    EXPECT_EQ(Property("cb 50"), "--- cb_sstrength modified in 3 contacts\n");
    EXPECT_EQ(ballPair->Rare().s_bond, 50.0);
    EXPECT_EQ(Property("n_bond 0"), "--- n_bond modified in 3 contacts\n--- 1 contact bonds deleted\n");
    EXPECT_EQ(ballPair->Bonded(), 0);

    int code = 0;
    EXPECT_EQ(Property("pb_kn 5", &code), "--- pb_kn modified in 3 contacts\n--- 1 parallel bonds created\n");
    EXPECT_EQ(code, ReadOk);
    ASSERT_NE(ballPair->GetParallelBond(), nullptr);
    // Setting a stiffness alone creates the bond, which then starts with the default radius
    // multiplier of 0.25.
    EXPECT_EQ(ballPair->GetParallelBond()->radiusMultiplier, 0.25);
    EXPECT_EQ(ballPair->GetParallelBond()->kn, 5.0);
    EXPECT_EQ(wallContact->GetParallelBond(), nullptr);
    EXPECT_EQ(apart->GetParallelBond(), nullptr);
    Property("bond_n 7");
    EXPECT_EQ(ballPair->GetParallelBond()->normalStrength, 7.0);
    EXPECT_EQ(Property("pbond_radius 0"),
              "--- pbond_radius modified in 3 contacts\n--- 1 parallel bonds deleted\n");
    EXPECT_EQ(ballPair->GetParallelBond(), nullptr);
    Property("foo 1", &code);
    EXPECT_EQ(code, ReadUnrecognized);
}

TEST_F(ContactPropertyCommandTest, InstallUserModelClonesOntoEveryContact) {
    RegisterBuiltinContactModels();
    delete wallContact->GetUserModel();
    wallContact->AttachUserModel(nullptr);
    // The shortened name is enough: "kel" selects the model reported as kelvin.
    Read("kel");
    InstallUserModelOf<Dim3>(command, console, nullptr);
    EXPECT_EQ(terminal.output, "--- user-defined contact model [kelvin] installed at 2 contacts\n");
    for (Contact *contact : {ballPair, wallContact}) {
        ASSERT_NE(contact->GetUserModel(), nullptr);
        EXPECT_EQ(contact->GetUserModel()->Type(), 4u);
    }
    Read("nosuchmodel");
    EXPECT_THROW(InstallUserModelOf<Dim3>(command, console, nullptr), CommandExcept);
}

TEST_F(ContactPropertyCommandTest, PropertyModifiersApplyAtTheContactPoint) {
    ballPair->Point() = {2, 0, 0};
    wallContact->Point() = {0, 0, 0};
    ballPair->Bonded() = 0;
    Property("n_bond 10");
    EXPECT_EQ(ballPair->Rare().n_bond, 10.0);
    Property("n_bond multiply 3");
    EXPECT_EQ(ballPair->Rare().n_bond, 30.0);
    Property("n_bond add 1 gradient 2 0 0");
    // The gradient is taken at the contact point (2, 0, 0): 30 + 1 + 2 x 2 = 35.
    EXPECT_EQ(ballPair->Rare().n_bond, 35.0);
    EXPECT_EQ(wallContact->Rare().n_bond, 0.0); // a wall contact carries no contact bond
    Property("pb_ks 4");
    Property("pb_ks multiply 2");
    ASSERT_NE(ballPair->GetParallelBond(), nullptr);
    // The first command creates the bond with ks = 4, and the second scales the stored value: 4 x
    // 2 = 8.
    EXPECT_EQ(ballPair->GetParallelBond()->ks, 8.0);
}
