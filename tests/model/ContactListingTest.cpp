/*
 * Runs contact commands on a small model and compares the printed text and the changed contacts
 * with what is expected. A command line goes through the fake terminal into the console's own
 * reader, and Print or Property then passes the parsed command to the listing or property code and
 * returns what was printed. The fixture sets up one bonded ball contact and one wall contact with
 * a RecordModel, and individual tests alter them first. Contacts live in a shared list, so it is
 * reset both before and after a test.
 */
#include "model/Contact.h"

#include "kernel/Command.h"
#include "kernel/Console.h"
#include "kernel/InputStack.h"
#include "kernel/TVRExcept.h"
#include "model/Ball.h"
#include "model/ContactModelUse.h"
#include "model/DefaultContactModel.h"
#include "model/ModelState.h"
#include "model/ParallelBond.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives a contact a second body of wall kind without any geometry; detection, cell mapping and
// force calls do nothing.
class TestWall : public Body {
public:
    TestWall() { kind = WallKind; }
    void Position(Vector3D &out) const override { out = position; }
    bool MapToCells() override { return false; }
    void UnmapFromCells() override {}
    void DetectContacts() override {}
    void CreateContact(Body &) override {}
    void ForceDisplacement(Contact &) override {}
};

// Two contacts: balls 1 and 2 (bonded, default model) and ball 1 with wall 3 (a user model).
class ContactListingTest : public ModelFixture {
protected:
    ContactListingTest() : console(&terminal), input(&console), command(&input) {
        console.SetPagination(false);
        input.SetEcho(false);
    }

    void SetUp() override {
        // Removes contacts left in the shared list before the base fixture clears the rest of the
        // model.
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
        a = new Ball(Vector3D(0, 0, 0), 1.0, 1, 0, 0, 1000.0);
        b = new Ball(Vector3D(1.5, 0, 0), 1.0, 2, 0, 0, 1000.0);
        for (Ball *ball : {a, b}) {
            ball->radius = 1.0;
            ball->mass = 1.0;
            // Two equal stiffnesses in series give 1e8*1e8/(1e8+1e8) = 5e7, the kn and ks that the
            // properties listing shows for the ball pair.
            ball->kn = 1e8;
            ball->ks = 1e8;
            ball->friction = 0.5;
        }
        wall.id = 3;
        ballPair = Contact::Link(*a, *b);
        ballPair->Announce();
        ballPair->bonded = 1;
        ballPair->normalForce = 1.5;
        ballPair->shearForce = {0, -2.5, 0};
        wallContact = Contact::Link(*a, wall);
        wallContact->Announce();
        wallContact->normalForce = 2.0;
        // From here the contact is listed under this model's name, "record", instead of a default
        // model's. The names end with nullptr as PropNames needs.
        wallContact->model = new RecordModel(9301, false, {"alpha", "beta", nullptr});
    }
    void TearDown() override {
        // The wall is a member of the fixture and the balls belong to the model, so contacts go
        // while both bodies still exist.
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
    }

    std::string Print(const char *line, bool inactive = false) {
        Read(line);
        PrintContacts(command, console, nullptr, inactive);
        return terminal.output;
    }

    // Returns the printed notices; the command's result code goes to code when the caller passes a
    // pointer.
    std::string Property(const char *line, int *code = nullptr) {
        Read(line);
        const int result = ContactPropertyCommand(command, console, nullptr);
        if (code)
            *code = result;
        return terminal.output;
    }

    // Queues the line and lets the command read it. It returns void because ASSERT_FALSE needs
    // that; a failure there leaves this helper but not its caller.
    void Read(const char *line) {
        terminal.lines.emplace_back(line);
        ASSERT_FALSE(command.ReadLine(String("P>")));
        // Drops what reading the line printed, so the output a test sees comes from the command
        // alone.
        terminal.output.clear();
    }

    // Console, input and command each take a pointer to the member before them, so this order of
    // declaration must stay.
    RecordingTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    Ball *a = nullptr;
    Ball *b = nullptr;
    TestWall wall;
    Contact *ballPair = nullptr;
    Contact *wallContact = nullptr;
};

// Start of a listing line: the two ids, a W after a wall's id, and the model name aligned right.
// Indent is as wide as these prefixes, for further property lines of the same contact.
const std::string BallPrefix = "      1      2        default:linear ";
const std::string WallPrefix = "      1      3W               record ";
const std::string Indent(37, ' ');

} // namespace

TEST_F(ContactListingTest, Information) {
    const std::string expected = "  Contact information...\n"
                                 " ball-1 ball-2    contact model      cbond pbond jset obj\n"
                                 " ------ ------  -------------------- ----- ----- ---- ---\n" +
                                 BallPrefix + "XXXXX          0  F\n" + WallPrefix + "               0  F\n";
    // With no keyword the listing is the same as with "information". XXXXX marks the bonded ball
    // pair in the cbond column; the pbond column stays blank.
    EXPECT_EQ(Print(""), expected);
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
    ballPair->n_bond = 100.0;
    ballPair->s_bond = 50.0;
    // Bond strengths make the default model cbond.
    EXPECT_EQ(Print("strength"), " Contact Bond Strength ...\n"
                                 " ball-1 ball-2    contact model        Normal       Shear\n"
                                 " ------ ------  -------------------- ----------- -----------\n"
                                 "      1      2         default:cbond   1.000e+02   5.000e+01\n" +
                                     WallPrefix + "  0.000e+00   0.000e+00\n");
    // Set on the wall contact alone, so the ball pair's line shows the defaults beside it.
    wallContact->normalDampingRatio = 0.25;
    wallContact->normalNoTension = 1;
    wallContact->dampingMode = 1;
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
    // Without a name the first property shares the line with the contact and the others follow
    // under Indent.
    EXPECT_EQ(Print("properties"), heading + BallPrefix + " kn=5.000e+07\n" + Indent + " ks=5.000e+07\n" +
                                       Indent + " fric=5.000e-01\n" + WallPrefix + " alpha=0.000e+00\n" +
                                       Indent + " beta=0.000e+00\n");
    // "k" shows kn but not ks, so a partial name stops at the first match. The record model has no
    // match in alpha and beta and gets the row of x.
    EXPECT_EQ(Print("properties k"),
              heading + BallPrefix + " kn=5.000e+07\n" + WallPrefix + " xxxxxxxxxxxx \n");
    EXPECT_EQ(Print("properties zz"),
              heading + BallPrefix + " xxxxxxxxxxxx \n" + WallPrefix + " xxxxxxxxxxxx \n");
}

TEST_F(ContactListingTest, InactiveContactsOnlyInZcontacts) {
    // Without force and without a model of its own the wall contact counts as inactive.
    wallContact->normalForce = 0.0;
    delete wallContact->model;
    wallContact->model = nullptr;
    EXPECT_EQ(Print("position").find(WallPrefix), std::string::npos);
    const std::string all = Print("position", true);
    // The contact's own model is gone, so it is listed under the default model's name.
    EXPECT_NE(all.find("      1      3W       default:linear (  0.000e+00,  0.000e+00,  0.000e+00)\n"),
              std::string::npos);
}

TEST_F(ContactListingTest, BadParameters) {
    EXPECT_THROW(Print("foo"), CommandExcept);
    // With two extra variables, index 2 is still accepted and 3 is refused, so the numbers count
    // from 1.
    ContactList::Instance().SetExtraCount(2);
    EXPECT_NE(Print("extra 2").find("Contact Extra Variable 2..."), std::string::npos);
    try {
        Print("extra 3");
        FAIL() << "no error";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Extra array index too large");
    }
    // The count sits in the shared contact list, so it is put back for later tests.
    ContactList::Instance().SetExtraCount(0);
}

TEST_F(ContactListingTest, PropertyBondStrengthsAndNotices) {
    // Centres are 5 apart and the radii add up to 2, which leaves a gap of 3. The ball pair, 1.5
    // apart, overlaps by 0.5 and can be bonded.
    Ball *far = new Ball(Vector3D(0, 5, 0), 1.0, 4, 0, 0, 1000.0);
    Contact *apart = Contact::Link(*a, *far);
    apart->Announce();
    // Starts without a bond so that the first command has one to create and report.
    ballPair->bonded = 0;

    // The first count covers all three contacts, although the distant and the wall contact keep a
    // strength of 0; the second counts the one bond made.
    EXPECT_EQ(Property("n_bond 100"), "--- n_bond modified in 3 contacts\n--- 1 contact bonds created\n");
    EXPECT_EQ(ballPair->n_bond, 100.0);
    EXPECT_EQ(ballPair->bonded, 1);
    EXPECT_EQ(apart->n_bond, 0.0);
    EXPECT_EQ(wallContact->n_bond, 0.0);
    // "cb" is enough to select cb_sstrength, which sets s_bond. The bond exists already, so no
    // second notice follows.
    EXPECT_EQ(Property("cb 50"), "--- cb_sstrength modified in 3 contacts\n");
    EXPECT_EQ(ballPair->s_bond, 50.0);
    // A normal strength of 0 deletes the bond even though the shear strength was just set to 50.
    EXPECT_EQ(Property("n_bond 0"), "--- n_bond modified in 3 contacts\n--- 1 contact bonds deleted\n");
    EXPECT_EQ(ballPair->bonded, 0);

    int code = 0;
    // Setting a stiffness creates the parallel bond where none exists, again at the overlapping
    // ball pair alone.
    EXPECT_EQ(Property("pb_kn 5", &code), "--- pb_kn modified in 3 contacts\n--- 1 parallel bonds created\n");
    EXPECT_EQ(code, ReadOk);
    ASSERT_NE(ballPair->parallelBond, nullptr);
    EXPECT_EQ(ballPair->parallelBond->radiusMultiplier, 0.25);
    EXPECT_EQ(ballPair->parallelBond->kn, 5.0);
    EXPECT_EQ(wallContact->parallelBond, nullptr);
    EXPECT_EQ(apart->parallelBond, nullptr);
    Property("bond_n 7");
    EXPECT_EQ(ballPair->parallelBond->normalStrength, 7.0);
    // A radius of 0 removes the bond object itself, so the pointer is null afterwards and must not
    // be followed.
    EXPECT_EQ(Property("pbond_radius 0"),
              "--- pbond_radius modified in 3 contacts\n--- 1 parallel bonds deleted\n");
    EXPECT_EQ(ballPair->parallelBond, nullptr);
    // An unknown property name is reported through the result code, not by an exception.
    Property("foo 1", &code);
    EXPECT_EQ(code, ReadUnrecognized);
}

TEST_F(ContactListingTest, InstallUserModelClonesOntoEveryContact) {
    RegisterBuiltinContactModels();
    // Leaves both contacts without a model of their own before the install.
    delete wallContact->model;
    wallContact->model = nullptr;
    // A shortened name is enough; the notice prints the full one, kelvin. A name that matches no
    // model throws, as checked below.
    Read("kel");
    InstallUserModel(command, console, nullptr);
    EXPECT_EQ(terminal.output, "--- user-defined contact model [kelvin] installed at 2 contacts\n");
    for (Contact *contact : {ballPair, wallContact}) {
        ASSERT_NE(contact->model, nullptr);
        EXPECT_EQ(contact->model->Type(), 4u);
    }
    Read("nosuchmodel");
    EXPECT_THROW(InstallUserModel(command, console, nullptr), CommandExcept);
}

TEST_F(ContactListingTest, PropertyModifiersApplyAtTheContactPoint) {
    // The gradient is applied at this point, so x = 2 matters for the sum below.
    ballPair->point = {2, 0, 0};
    wallContact->point = {0, 0, 0};
    ballPair->bonded = 0;
    Property("n_bond 10");
    EXPECT_EQ(ballPair->n_bond, 10.0);
    Property("n_bond multiply 3");
    EXPECT_EQ(ballPair->n_bond, 30.0);
    Property("n_bond add 1 gradient 2 0 0");
    // The added amount is 1 + 2*2 = 5 at x = 2, which takes 30 to 35.
    EXPECT_EQ(ballPair->n_bond, 35.0);
    EXPECT_EQ(wallContact->n_bond, 0.0); // a wall contact carries no contact bond
    Property("pb_ks 4");
    // The first command created the bond with ks 4; multiply works on that stored value and gives
    // 8.
    Property("pb_ks multiply 2");
    ASSERT_NE(ballPair->parallelBond, nullptr);
    EXPECT_EQ(ballPair->parallelBond->ks, 8.0);
}
