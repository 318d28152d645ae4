#include "kernel/commands/Command.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace model2d {

namespace {

// Three disks of radius 1 in a row along x, ids 1 to 3, each touching the next; the third then moves
// away, so that its contact stays but is not active.
class PlaneContactCommandTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterDefaultContactModels();
        int32_t id = 1;
        for (double x : {0.0, 1.9, 3.8}) {
            Ball *disk = new Ball(Vector2D(x, 0), 1.0, id++, 0, 0, 1000);
            disk->kn = 2e6;
            disk->ks = 1e6;
        }
        ContactList::Instance().ForEach([](Contact &c) { c.UpdateProperties(); });
        Contact &first = *ContactList::Instance().First();
        first.normalForce = 1e5;
        first.shearForce = -250;
        first.SetDampingRatios(0.2, 0.1);
        first.normalNoTension = 1;
        Disks()[2]->position = Vector2D(4.5, 0);
    }

    static std::string Print(const char *line, bool inactive = false) {
        CommandLine print(line);
        PrintContacts(print.command, print.console, nullptr, inactive);
        return print.terminal.output;
    }

    static std::string Property(const char *line, int &code) {
        CommandLine property(line);
        code = ContactPropertyCommand(property.command, property.console, nullptr);
        return property.terminal.output;
    }
};

} // namespace

TEST_F(PlaneContactCommandTest, PrintContactsTables) {
    EXPECT_EQ(Print(""), "  Contact information...\n"
                         " ball-1 ball-2     contact model     cbond pbond jset seg\n"
                         " ------ ------  -------------------- ----- ----- ---- ---\n"
                         "      2      1        default:linear                0   0\n");
    EXPECT_EQ(Print("force"), "  Contact Forces ...\n"
                              " ball-1 ball-2    contact model        Normal       Shear\n"
                              " ------ ------  -------------------- ----------- -----------\n"
                              "      2      1        default:linear   1.000e+05  -2.500e+02\n");
    EXPECT_EQ(Print("position"), "  Contact Position ...\n"
                                 " ball-1 ball-2    contact model              Location\n"
                                 " ------ ------  -------------------- ---------------------------------\n"
                                 "      2      1        default:linear (  9.500e-01,  0.000e+00)\n");
    EXPECT_EQ(Print("damping"),
              " Viscous damping ratios and no-tension flag...\n"
              " ball-1 ball-2    contact model      normal_ratio  shear_ratio normal_notens     mode     \n"
              " ------ ------  -------------------- ------------ ------------ ------------- -------------\n"
              "      2      1        default:linear    2.000e-01    1.000e-01          true             0\n");
}

// The separated contact of disks 3 and 2 is listed by zcontacts only.
TEST_F(PlaneContactCommandTest, ZcontactsListsSeparatedContacts) {
    const std::string all = Print("", true);
    EXPECT_NE(all.find("      3      2        default:linear"), std::string::npos) << all;
    EXPECT_EQ(Print("").find("      3      2"), std::string::npos);
}

TEST_F(PlaneContactCommandTest, PropertyOfContactBonds) {
    int code = -1;
    // The value at the contact point: 1e4 + 2 x at (0.95, 0) and (2.85 + 0.35, 0).
    // Only the touching contact takes the bond; the separated one's strength goes back to 0.
    EXPECT_EQ(Property("n_bond 1e4 gradient 2 0", code),
              "--- n_bond modified in 2 contacts\n--- 1 contact bonds created\n");
    EXPECT_EQ(code, ReadOk);
    Contact &first = *ContactList::Instance().First();
    Contact &separated = *ContactList::Next(&first);
    EXPECT_DOUBLE_EQ(first.Rare().n_bond, 1e4 + 2 * 0.95);
    EXPECT_EQ(first.bonded, 1);
    EXPECT_EQ(separated.Rare().n_bond, 0.0);
    EXPECT_EQ(separated.bonded, 0);

    // A strength of 0 (twice the shear strength of 0) leaves the contact unbonded.
    EXPECT_EQ(Property("cb_sstrength multiply 2", code),
              "--- cb_sstrength modified in 2 contacts\n--- 1 contact bonds deleted\n");
    EXPECT_EQ(first.Rare().s_bond, 0.0);
    EXPECT_EQ(first.bonded, 0);
    EXPECT_EQ(Property("s_bond 50", code),
              "--- s_bond modified in 2 contacts\n--- 1 contact bonds created\n");
    EXPECT_EQ(Property("cb_sstrength multiply 2", code), "--- cb_sstrength modified in 2 contacts\n");
    EXPECT_EQ(first.Rare().s_bond, 100.0);

    EXPECT_EQ(Property("n_bond 0", code), "--- n_bond modified in 2 contacts\n--- 1 contact bonds deleted\n");
    EXPECT_EQ(first.bonded, 0);
    EXPECT_EQ(first.Rare().n_bond, 0.0);
}

// The parallel-bond entries start from the bond's value, make the bond at the touching contact only
// and delete it at a value of 0.
TEST_F(PlaneContactCommandTest, PropertyOfParallelBonds) {
    int code = -1;
    EXPECT_EQ(Property("pb_kn 1e6", code),
              "--- pb_kn modified in 2 contacts\n--- 1 parallel bonds created\n");
    Contact &first = *ContactList::Instance().First();
    Contact &separated = *ContactList::Next(&first);
    ASSERT_NE(first.GetParallelBond(), nullptr);
    EXPECT_EQ(separated.GetParallelBond(), nullptr);
    EXPECT_EQ(first.GetParallelBond()->kn, 1e6);
    EXPECT_EQ(Property("pbond_radius multiply 2", code), "--- pbond_radius modified in 2 contacts\n");
    EXPECT_EQ(first.GetParallelBond()->radiusMultiplier, 0.5);
    EXPECT_EQ(Property("bond_s_strength 7", code), "--- bond_s_strength modified in 2 contacts\n");
    EXPECT_EQ(first.GetParallelBond()->shearStrength, 7.0);
    EXPECT_EQ(Property("pb_kn 0", code), "--- pb_kn modified in 2 contacts\n--- 1 parallel bonds deleted\n");
    EXPECT_EQ(first.GetParallelBond(), nullptr);
}

// Unknown words are left to the next handler, the line as it was.
TEST_F(PlaneContactCommandTest, OtherPropertiesAreNotTheContacts) {
    CommandLine property("colour 3");
    const int start = property.command.Position();
    EXPECT_NE(ContactPropertyCommand(property.command, property.console, nullptr), ReadOk);
    EXPECT_EQ(property.command.Position(), start);
    EXPECT_EQ(property.terminal.output, "");
}

} // namespace model2d
