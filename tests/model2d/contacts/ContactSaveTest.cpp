#include "model2d/contacts/Contact.h"

#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/module/ModelServices.h"
#include "model/thermal/ThermalPipe.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace model2d {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t BurgerType = 1001;

ContactModel &Burger() {
    static const bool loaded = [] {
        bool nonFatal = true;
        const std::string path = std::string(PLUGIN_DIR) + "/creeplink.so";
        return ContactModel::Load(path.c_str(), nonFatal) == nullptr;
    }();
    EXPECT_TRUE(loaded);
    return *ContactModel::FindByType(BurgerType);
}

class PlaneContactSaveTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterDefaultContactModels();
    }
    void TearDown() override {
        SetRestoredFile(310, 258);
        PlaneFixture::TearDown();
    }

    // Three disks in a row, each touching the next: two contacts.
    static std::vector<Contact *> Chain() {
        for (double x : {0.0, 1.9, 3.8}) {
            Ball *disk = new Ball(Vector2D(x, 0), 1.0, 0, 0, 0, 1000);
            disk->kn = 2e6;
            disk->ks = 1e6;
            disk->friction = 0.5;
        }
        std::vector<Contact *> contacts;
        ContactList::Instance().ForEach([&](Contact &c) {
            c.UpdateProperties();
            contacts.push_back(&c);
        });
        EXPECT_EQ(contacts.size(), 2u);
        return contacts;
    }

    static Contact &Only(std::size_t index) {
        Contact *contact = ContactList::Instance().First();
        while (index-- > 0)
            contact = ContactList::Next(contact);
        return *contact;
    }
};

} // namespace

// Save, restore and save again give the same bytes: a contact with its built-in model's record, one
// with a burger model and a thermal pipe, bonded, with forces and damping.
TEST_F(PlaneContactSaveTest, SaveRestoreSaveIsByteIdentical) {
    std::vector<Contact *> contacts = Chain();
    Contact &first = *contacts[0];
    first.normalForce = 100;
    first.shearForce = -20;
    first.MakeRare().n_bond = 5e3;
    first.SetBond(1.0);
    first.SetDampingRatios(0.1, 0.2);
    first.dampingMode = 1;
    first.InstallDefaultModel();
    ASSERT_STREQ(first.ModelName(), "default:cbond");
    Contact &second = *contacts[1];
    PropBlock block;
    second.FillPropBlock(block);
    second.AttachUserModel(Burger().Clone(&block));
    second.MakeRare().thermalPipe = new ThermalPipe{2.5, 1};
    second.featureKind = 7;

    const Bytes saved = SavedBallsAndContacts();
    RestoreBallsAndContacts(saved);
    Contact &bonded = Only(0);
    Contact &withModel = Only(1);
    EXPECT_EQ(bonded.end1, Disks()[1]);
    EXPECT_EQ(bonded.end2, Disks()[0]);
    EXPECT_EQ(FindContact(*Disks()[1], *Disks()[2]), &withModel);
    EXPECT_EQ(bonded.shearForce, -20);
    EXPECT_EQ(bonded.bonded, 1);
    EXPECT_EQ(bonded.Rare().n_bond, 5e3);
    EXPECT_EQ(bonded.NormalDampingRatio(), 0.1);
    EXPECT_EQ(bonded.dampingMode, 1);
    EXPECT_STREQ(bonded.ModelName(), "default:cbond");
    ASSERT_NE(withModel.GetUserModel(), nullptr);
    EXPECT_STREQ(withModel.ModelName(), withModel.GetUserModel()->Name());
    ASSERT_NE(withModel.Rare().thermalPipe, nullptr);
    EXPECT_EQ(withModel.Rare().thermalPipe->resistance, 2.5);
    EXPECT_EQ(withModel.featureKind, 7);
    EXPECT_TRUE(withModel.IsActive());
    EXPECT_EQ(SavedBallsAndContacts(), saved);
}

// The record's fields after its first items: type, point, eight reals, the DURV value, normal,
// slip work, joint set, three flags, extras, shear, segment, feature, a reserved word, two ratios,
// the no-tension flag, two coefficients, mode, the built-in model's flag, the pipe's flag.
TEST_F(PlaneContactSaveTest, OlderBuildsReadFewerFields) {
    Chain();
    Contact &contact = Only(0);
    contact.normalNoTension = 1;
    contact.MakeRare().thermalPipe = new ThermalPipe{1.5, 0};
    MemoryStream stream;
    contact.Save(stream);
    const Bytes full = stream.bytes;
    // From the end: pipe (1 + 9), built-in model flag 1, mode 4, two coefficients 16, the no-tension
    // byte, before it the two ratios. Neither build reads the mode.
    const std::size_t pipe = full.size() - 10;
    const std::size_t mode = pipe - 1 - 4;
    const std::size_t noTension = mode - 16 - 1;
    ASSERT_EQ(full[noTension], 1);
    const auto without = [&full](std::size_t from, std::size_t to, std::size_t end) {
        Bytes bytes(full.begin(), full.begin() + static_cast<long>(from));
        bytes.insert(bytes.end(), full.begin() + static_cast<long>(to),
                     full.begin() + static_cast<long>(end));
        return bytes;
    };
    Bytes old = without(noTension, noTension + 1, mode);
    old.insert(old.end(), full.begin() + static_cast<long>(mode + 4), full.begin() + static_cast<long>(pipe));

    SetRestoredFile(310, 135);
    auto *restored = new Contact;
    MemoryStream oldStream;
    oldStream.Load(old);
    restored->Restore(oldStream);
    EXPECT_TRUE(oldStream.AtEnd());
    EXPECT_EQ(restored->normalNoTension, 0);
    EXPECT_EQ(restored->Rare().thermalPipe, nullptr);
    delete restored;

    // Build 139 reads the no-tension flag, not the pipe.
    Bytes noPipe = without(mode, mode + 4, pipe);
    SetRestoredFile(310, 139);
    restored = new Contact;
    MemoryStream pipeless;
    pipeless.Load(noPipe);
    restored->Restore(pipeless);
    EXPECT_TRUE(pipeless.AtEnd());
    EXPECT_EQ(restored->normalNoTension, 1);
    EXPECT_EQ(restored->Rare().thermalPipe, nullptr);
    delete restored;
}

// A model whose type no loaded plug-in has stops the restore.
TEST_F(PlaneContactSaveTest, AnUnknownModelIsNotAvailable) {
    Chain();
    Contact &contact = Only(0);
    PropBlock block;
    contact.FillPropBlock(block);
    contact.AttachUserModel(Burger().Clone(&block));
    MemoryStream stream;
    contact.Save(stream);
    Bytes bytes = stream.bytes;
    // The model's type follows five link words, the bond flag and the model flag.
    const std::size_t typeAt = 4 * 4 + 1 + 1 + 1;
    uint32_t type = 0;
    std::memcpy(&type, &bytes[typeAt], 4);
    ASSERT_EQ(type, BurgerType);
    const uint32_t unknown = 4242;
    std::memcpy(&bytes[typeAt], &unknown, 4);
    auto *restored = new Contact;
    MemoryStream damaged;
    damaged.Load(bytes);
    try {
        restored->Restore(damaged);
        ADD_FAILURE() << "restored";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Contact model not available");
    }
    delete restored;
}

// The built-in model's record: a Hertz contact takes only the friction, a contact without a bond
// the linear model, null gives zeros.
TEST_F(PlaneContactSaveTest, BuiltInModelRecords) {
    Chain();
    Contact &contact = Only(0);
    contact.InstallDefaultModel();
    ASSERT_STREQ(contact.ModelName(), "default:linear");
    EXPECT_EQ(contact.DefaultModel()->GetProp(0), 1e6);
    EXPECT_EQ(contact.DefaultModel()->GetProp(1), 5e5);
    EXPECT_EQ(contact.DefaultModel()->GetProp(2), 0.5);
    const DefaultContactModel *pb = DefaultModelRegistry::Instance().LastNamed("default:linear+pb");
    contact.UseDefaultModel(*pb);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(contact.DefaultModel()->GetProp(i), 0.0) << i;
    DefaultContactModel *empty = pb->Create(nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(empty->GetProp(i), 0.0) << i;
    delete empty;

    for (Ball *disk : Disks()) {
        disk->hertz = 1;
        disk->MakeRare().shearModulus = 1e8;
        disk->MakeRare().poisson = 0.25;
    }
    contact.UpdateProperties();
    contact.InstallDefaultModel();
    ASSERT_STREQ(contact.ModelName(), "default:Hertz");
    EXPECT_EQ(contact.DefaultModel()->GetProp(0), 1e8);
    EXPECT_EQ(contact.DefaultModel()->GetProp(1), 0.25);
    EXPECT_EQ(contact.DefaultModel()->GetProp(2), 0.5);
}

// What a user model's calls read from the contact and give back to it.
TEST_F(PlaneContactSaveTest, AUserModelSeesItsBlocks) {
    Chain();
    Contact &contact = Only(0);
    contact.normalForce = 3;
    contact.bonded = 1;
    PropBlock props;
    contact.FillPropBlock(props);
    EXPECT_EQ(props.kn, 1e6);
    EXPECT_EQ(props.friction, 0.5);
    EXPECT_EQ(props.endKind, BallKind);
    EXPECT_TRUE(props.active);
    EXPECT_EQ(props.radius1, 1.0);
    EXPECT_EQ(props.radius2, 1.0);
    FdBlock fd;
    contact.FillFdBlock(fd);
    EXPECT_EQ(fd.normalForce, 3);
    EXPECT_TRUE(fd.bonded);
    fd.normalForce = 4;
    fd.shearForce2D = -1.5;
    fd.bonded = false;
    fd.bondBroken = true;
    contact.ReadFdBlock(fd);
    EXPECT_EQ(contact.normalForce, 4);
    EXPECT_EQ(contact.shearForce, -1.5);
    EXPECT_EQ(contact.bonded, 0);
    EXPECT_EQ(contact.broken, 1);
}

// A disk pair's law run by its burger model, which never writes the applied shear force: in both
// damping modes the disks get the model's normal and shear force, and the contact its state.
TEST_F(PlaneContactSaveTest, AUserModelRunsTheLaw) {
    for (int32_t mode : {0, 1}) {
        Clear();
        ModelState::Instance().timestep = 1e-3;
        Chain();
        Contact &contact = Only(0);
        contact.dampingMode = mode;
        PropBlock props;
        contact.FillPropBlock(props);
        ContactModel *model = Burger().Clone(&props);
        for (int i = 0; i < 9; ++i)
            model->AcceptProp(i, i == 8 ? 0.5 : 1e6);
        ASSERT_EQ(model->PreCycle(props), nullptr);
        contact.AttachUserModel(model);
        Ball &moving = *static_cast<Ball *>(contact.end1);
        Ball &other = *static_cast<Ball *>(contact.end2);
        moving.velocity = Vector2D(0, 1);
        other.ForceDisplacement(contact);
        EXPECT_GT(contact.normalForce, 0.0) << mode;
        EXPECT_NE(contact.shearForce, 0.0) << mode;
        // The normal runs along -x, from the disk at 1.9 towards the one at 0.
        EXPECT_DOUBLE_EQ(other.force.x, -contact.normalForce) << mode;
        EXPECT_DOUBLE_EQ(other.force.y, -contact.shearForce) << mode;
        EXPECT_EQ(moving.force, -1.0 * other.force) << mode;
        EXPECT_NE(other.moment, 0.0) << mode;
    }
}

} // namespace model2d
