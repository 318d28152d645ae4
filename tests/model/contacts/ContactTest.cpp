/*
 * Drives contacts through creation, bonding, property updates, force passes, deletion, and save
 * and restore, checking both the contact and the shared structures it sits in. A typical test
 * makes balls or walls, joins them, performs one action and then looks at the result from several
 * sides: the global list, the two body chains, the callback slots and the notifiers. The contact
 * list and the record stores are singletons, so the fixture resets the list around each test. The
 * full restore tests depend on an order: number the objects, save, reset, restore, relink the
 * bodies, relink the contacts, then free the index tables.
 */
#include "model/contacts/Contact.h"

#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/console/Console.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/ContactStore.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/WallList.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/FixtureWall.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/TestWalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the notifiers it hears, in order.
class EventLog : public Listener {
public:
    // Keeps just the number given at subscription, so the order of different notifications can be
    // compared as one vector.
    void OnNotify(Notifier &, int32_t datum, int32_t, void *) override { events.push_back(datum); }
    std::vector<int32_t> events;
};

// These two numbers mean something only inside these tests: they are handed over on subscribing
// and come back as the datum.
constexpr int32_t DeletedEvent = 1;
constexpr int32_t BondsEvent = 2;

// A user model that refuses deletion until allowed.
class StubbornModel : public RecordModel {
public:
    // With deletion switched off, an ordinary Contact::Delete leaves the contact in place, while a
    // forced one goes through.
    StubbornModel() : RecordModel(9201, false) { SetDelete(false); }
};

class ContactTest : public ModelFixture {
protected:
    void SetUp() override {
        // Runs before the base setup, so contacts left by an earlier test cannot appear in this
        // one's list or counts.
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
    }
    void TearDown() override {
        // Contacts go before the base fixture tears down its part, because they point at bodies
        // and are linked into the bodies' chains.
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
    }

    // The defaults give round contact values. Two such balls act as springs in series, 1e8 * 1e8 /
    // 2e8 = 5e7, and two unit masses reduce to 1 * 1 / (1 + 1) = 0.5. Tests below rely on the 5e7.
    static Ball *MakeBall(int32_t id, Vector3D centre, double radius = 1.0) {
        auto *ball = LoneBall(centre, radius, id);
        ball->Mass() = 1.0;
        ball->kn = 1e8;
        ball->ks = 1e8;
        ball->friction = 0.5;
        return ball;
    }

    // The first body becomes end 1 and the second end 2, and tests of the saved ends depend on
    // that. The bodies need not touch, and the same pair may be joined more than once. Linking and
    // announcing are separate steps; a raise from either leaves through here.
    static Contact *Join(Body &asking, Body &maker) {
        Contact *contact = Contact::Link(asking, maker);
        contact->Announce();
        return contact;
    }

    static std::vector<Contact *> ListOrder() {
        std::vector<Contact *> order;
        for (Contact *c = ContactList::Instance().First(); c; c = ContactList::Next(c))
            order.push_back(c);
        return order;
    }

    // A contact sits in two chains, one for each end, and NextAt chooses the link by the body it
    // is given. The same body must therefore be passed at each step, or the walk would cross into
    // the other end's chain.
    static std::vector<Contact *> ChainOf(const Body &body) {
        std::vector<Contact *> chain;
        for (Contact *c = body.contacts; c; c = c->NextAt(&body))
            chain.push_back(c);
        return chain;
    }

    // Returns the error text, or an empty string when nothing was raised, so one comparison covers
    // both outcomes. Exceptions of other types pass through and fail the test.
    static std::string Raised(const std::function<void()> &action) {
        try {
            action();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
};

} // namespace

TEST_F(ContactTest, ChainsAreNewestFirstAndTheListKeepsCreationOrder) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    auto c = MakeBall(3, {0, 2, 0});
    Contact *first = Join(*a, *b);
    EXPECT_EQ(Durv::DurvcallSlot(0).GetPointer(Contact::KindCode), first); // the contact-created callbacks
    // Ball a is end 1 of the first contact and end 2 of the second, so its chain has to follow a
    // different link in each.
    Contact *second = Join(*c, *a);
    EXPECT_EQ(ListOrder(), (std::vector<Contact *>{first, second}));
    EXPECT_EQ(ChainOf(*a), (std::vector<Contact *>{second, first}));
    EXPECT_EQ(ChainOf(*b), (std::vector<Contact *>{first}));
    EXPECT_EQ(FindContact(*a, *b), first);
    EXPECT_EQ(FindContact(*b, *a), first);
    EXPECT_EQ(FindContact(*a, *c), FindContact(*c, *a));
    // A pair without a contact gives null, even though both balls have contacts with a third.
    EXPECT_EQ(FindContact(*b, *c), nullptr);

    // Removal has to unlink at both ends: a keeps its other contact, b is left with an empty
    // chain.
    Contact::Delete(first, false);
    EXPECT_EQ(ChainOf(*a), (std::vector<Contact *>{second}));
    EXPECT_EQ(ChainOf(*b), std::vector<Contact *>{});
    EXPECT_EQ(ListOrder(), (std::vector<Contact *>{second}));
}

TEST_F(ContactTest, RefusedDeleteChangesNothingAndForcedDeleteRemoves) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    Contact *contact = Join(*a, *b);
    contact->AttachUserModel(new StubbornModel);
    contact->NormalForce() = 5.0;
    EventLog log;
    SubscribeContactsDeleted(log, DeletedEvent);
    SubscribeContactBondsChanged(log, BondsEvent);

    // Joining left a contact pointer in this slot. Overwriting it with an integer makes the later
    // type check meaningful: still an integer means the refused delete ran no callback.
    Durv::DurvcallSlot(0).SetInt(0);
    Contact::Delete(contact, false);
    EXPECT_EQ(ListOrder(), (std::vector<Contact *>{contact}));
    EXPECT_EQ(ChainOf(*a), (std::vector<Contact *>{contact}));
    EXPECT_EQ(contact->NormalForce(), 5.0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(Durv::DurvcallSlot(0).type, DurvValue::TypeInt); // no callback ran

    // The address is taken before the delete because afterwards it may only be compared, not
    // followed.
    const void *deleted = contact;
    Contact::Delete(contact, true);
    EXPECT_EQ(Durv::DurvcallSlot(0).GetPointer(Contact::KindCode), deleted);
    EXPECT_TRUE(ListOrder().empty());
    EXPECT_EQ(a->contacts, nullptr);
    EXPECT_EQ(b->contacts, nullptr);
    // The contact was not bonded, so its deletion sends no bonds-changed event; the next test
    // covers the bonded case.
    EXPECT_EQ(log.events, (std::vector<int32_t>{DeletedEvent}));
}

TEST_F(ContactTest, DeletingABondedContactFiresDeletedThenBondsChanged) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    Contact *contact = Join(*a, *b);
    // Centres 2 apart with radii 1 and 1 leave a gap of exactly 0, which is close enough to bond.
    ASSERT_TRUE(contact->SetBond(1.0));
    // Subscribing after the bond is made keeps anything sent while bonding out of the log, so it
    // holds the events of the deletion alone.
    EventLog log;
    SubscribeContactsDeleted(log, DeletedEvent);
    SubscribeContactBondsChanged(log, BondsEvent);
    Contact::Delete(contact, false);
    EXPECT_EQ(log.events, (std::vector<int32_t>{DeletedEvent, BondsEvent}));
}

TEST_F(ContactTest, SetBondNeedsATouchingBallPair) {
    auto a = MakeBall(1, {0, 0, 0});
    FixtureWall wall(WallKind);
    Contact *wallContact = Join(*a, wall);
    // A wall contact refuses the bond and its flag stays 0, whatever the distance.
    EXPECT_FALSE(wallContact->SetBond(1.0));
    EXPECT_EQ(wallContact->Bonded(), 0);

    // Gaps for two balls of radius 1: 2e-7 still bonds, 2e-3 does not, and an overlap of 0.1 does.
    // The tolerance lies between the first two.
    const struct {
        double gap;
        bool bonds;
    } cases[] = {{1e-7 * 2.0, true}, {1e-3 * 2.0, false}, {-0.1, true}};
    for (const auto &c : cases) {
        auto b = MakeBall(2, {2.0 + c.gap, 0, 0});
        Contact *contact = Join(*a, *b);
        EXPECT_EQ(contact->SetBond(1.0), c.bonds) << c.gap;
        EXPECT_EQ(contact->Bonded(), c.bonds ? 1 : 0);
        // A strength of 0 is refused in each case, also where the pair touches.
        EXPECT_FALSE(contact->SetBond(0.0));
        // The contact is deleted before its ball because it points at the ball and is in its
        // chain. Each round then starts with a fresh ball under the same id.
        Contact::Delete(contact, true);
        b->Remove();
        delete b;
    }
}

// Separates three questions. Touching allows a tiny gap, overlapping does not, and active means
// overlap or, as the wall shows, a normal force. The near ball has a gap of 1e-7, so it touches
// without being active.
TEST_F(ContactTest, TouchAndActiveTests) {
    auto a = MakeBall(1, {0, 0, 0});
    auto near = MakeBall(2, {2.0 + 0.5e-7 * 2.0, 0, 0});
    auto overlapping = MakeBall(3, {0, 1.5, 0});
    Contact *nearContact = Join(*a, *near);
    Contact *overlapContact = Join(*a, *overlapping);
    EXPECT_TRUE(nearContact->IsTouching());
    EXPECT_FALSE(nearContact->IsActive());
    EXPECT_FALSE(nearContact->BallsOverlap());
    EXPECT_TRUE(overlapContact->IsActive());
    EXPECT_TRUE(overlapContact->BallsOverlap());

    FixtureWall flat(FlatWallKind);
    // One radius away from the centre of a, so the ball just reaches the wall without overlapping
    // it.
    flat.Position() = {0, 0, 1.0};
    Contact *flatContact = Join(*a, flat);
    EXPECT_TRUE(flatContact->IsTouching());
    EXPECT_FALSE(flatContact->IsActive());
    // A force alone turns the contact active; the geometry has not changed.
    flatContact->NormalForce() = 1.0;
    EXPECT_TRUE(flatContact->IsActive());
    EXPECT_FALSE(flatContact->TouchesHeatedWall());
}

TEST_F(ContactTest, PropertiesFromTheBodies) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    // A zero stiffness on one side makes the series value 0 * 1e8 / 1e8 = 0, while ks stays at
    // 5e7. Friction is the lower of the two, 0.2 against 0.5.
    a->kn = 0.0;
    a->friction = 0.2;
    Contact *contact = Join(*a, *b);
    EXPECT_EQ(contact->Kn(), 0.0);
    EXPECT_EQ(contact->Ks(), 5e7);
    EXPECT_EQ(contact->Friction(), 0.2);
    EXPECT_EQ(contact->LawKind(), 0);

    // The coefficients follow from the ratios on the next update. Masses 1 and 3 reduce to 3 / 4 =
    // 0.75, which enters the shear value; the normal value stays 0 because kn is 0, in spite of
    // its ratio of 0.2.
    contact->SetDampingRatios(0.2, 0.1);
    b->Mass() = 3.0;
    contact->UpdateProperties();
    EXPECT_DOUBLE_EQ(contact->ShearDampingCoeff(), 2.0 * 0.1 * std::sqrt(5e7 * 0.75));
    EXPECT_EQ(contact->NormalDampingCoeff(), 0.0);

    // With both ratios 0 the coefficients keep their values.
    contact->SetDampingRatios(0.0, 0.0);
    b->Mass() = 100.0;
    contact->UpdateProperties();
    EXPECT_DOUBLE_EQ(contact->ShearDampingCoeff(), 2.0 * 0.1 * std::sqrt(5e7 * 0.75));
    // The shear coefficient can be refreshed by itself. The mass of 100 set above takes effect
    // here: 1 * 100 / 101.
    contact->SetDampingRatios(0.0, 0.1);
    contact->UpdateShearDamping();
    EXPECT_DOUBLE_EQ(contact->ShearDampingCoeff(), 2.0 * 0.1 * std::sqrt(5e7 * 100.0 / 101.0));
}

TEST_F(ContactTest, HertzAndMixedLaws) {
    auto hertz = MakeBall(1, {0, 0, 0});
    hertz->hertz = 1;
    hertz->MakeRare().shearModulus = 1e9;
    hertz->MakeRare().poisson = 0.3;
    // The second ball is far off on purpose: the law and its coefficients come from the material
    // values and radii, not from an overlap.
    auto other = MakeBall(2, {20, 0, 0});
    other->hertz = 1;
    other->MakeRare().shearModulus = 1e9;
    other->MakeRare().poisson = 0.3;
    Contact *contact = Join(*hertz, *other);
    EXPECT_EQ(contact->LawKind(), 1);
    // With radii 1, shear modulus 1e9 and Poisson ratio 0.3 the normal value is 2e9 * sqrt(2) / (3
    // * 0.7), about 1.347e9.
    EXPECT_NEAR(contact->Rare().hertzNormalCoeff, 1346870059.4029477, 1e-3);
    EXPECT_NEAR(contact->Rare().hertzShearCoeff, 1506563.723514698, 1e-6);
    // A bond counts as linear behaviour, so the same two Hertz balls now raise the mixing error
    // when their properties are updated.
    contact->Bonded() = 1;
    EXPECT_EQ(Raised([&] { contact->UpdateProperties(); }), "Cannot mix Hertz & linear models");

    // Far from the Hertz ball: touching it, its creation would already raise.
    auto linear = MakeBall(3, {0, 20, 0});
    EXPECT_EQ(Raised([&] { Join(*hertz, *linear); }), "Cannot mix Hertz & linear models");

    FixtureWall linearWall(WallKind);
    // The rule is not symmetric for walls: a Hertz ball accepts a wall without the Hertz flag and
    // the contact becomes Hertz, but a linear ball against a Hertz wall raises.
    EXPECT_EQ(Join(*hertz, linearWall)->LawKind(), 1);
    FixtureWall hertzWall(WallKind);
    hertzWall.hertz = 1;
    EXPECT_EQ(Raised([&] { Join(*linear, hertzWall); }), "Cannot mix Hertz & linear models");
}

TEST_F(ContactTest, DefaultModelNames) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    Contact *contact = Join(*a, *b);
    EXPECT_STREQ(contact->DefaultModelName(), "default:linear");
    // The default name follows from the bond strengths each time it is asked for; one non-zero
    // strength is enough, before a model object exists.
    contact->MakeRare().s_bond = 1.0;
    EXPECT_STREQ(contact->DefaultModelName(), "default:cbond");
    // The installed model takes its type from the same choice as the name, and its values from the
    // contact: property 4 reads back the shear strength 1.0.
    contact->InstallDefaultModel();
    ASSERT_NE(contact->DefaultModel(), nullptr);
    EXPECT_EQ(contact->DefaultModel()->TypeId(), 1005);
    EXPECT_EQ(contact->DefaultModel()->GetProp(4), 1.0);
    EXPECT_STREQ(contact->ModelName(), "default:cbond");

    // A user model takes precedence. Installing the default then leaves no default model on the
    // contact, and the name comes from the user model.
    contact->AttachUserModel(new RecordModel(9202, false));
    contact->InstallDefaultModel();
    EXPECT_EQ(contact->DefaultModel(), nullptr);
    EXPECT_STREQ(contact->ModelName(), "record");
}

// The forces are -2 * 1 = -2 and -2 * 3 = -6, and the third contact is skipped. The count includes
// the skipped one, giving 3, but the mean is taken over the two that ran: (2 + 6) / 2 = 4. The
// maximum of 6 shows that magnitudes are used, not signed values.
TEST_F(ContactTest, ForcePassStatisticsCountSkippedContacts) {
    class LoadedBall : public Ball {
    public:
        using Ball::Ball;
        void ForceDisplacement(Contact &contact) override {
            contact.NormalForce() = -2.0 * contact.End1()->id;
        }
    };
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(3, {0, 0, 0});
    auto *maker = new LoadedBall(Vector3D(5, 0, 0), 1.0, 9, 0, 0, 1000.0);
    // Another kind of body: the pass reaches its law through the virtual call, not the ball law.
    maker->SetKind(WallKind);
    Join(*a, *maker);
    Join(*b, *maker);
    Join(*a, *b)->Skip() = 1;
    ContactForcePass();
    const ModelState &state = ModelState::Instance();
    EXPECT_EQ(state.contactCount, 3);
    EXPECT_EQ(state.maxContactForce, 6.0);
    EXPECT_EQ(state.meanContactForce, 4.0);
}

TEST_F(ContactTest, PreCycleRaisesTheModelsText) {
    class FailingModel : public RecordModel {
    public:
        FailingModel() : RecordModel(9203, false) {}
        // A non-null text from PreCycle is a refusal, and it becomes the error text unchanged.
        const char *PreCycle(const PropBlock &) override { return "model refuses"; }
    };
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    Join(*a, *b)->AttachUserModel(new FailingModel);
    EXPECT_EQ(Raised(ContactModelsPreCycle), "model refuses");
}

// Gives the saved fields distinct values where it can, so a swapped or dropped item shows up. The
// first contact carries a user model; the second, on the same balls in reverse order, carries a
// default model and a thermal pipe instead, so both sides of each optional part are written and
// read.
TEST_F(ContactTest, SaveRestoreRoundTripsEveryItem) {
    RecordModel prototype(9204, true);
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    // Contacts are saved with the indexes of their ends, not their addresses. Setting 4 and 7
    // makes them easy to recognise after the restore.
    a->SetIndex(4);
    b->SetIndex(7);
    Contact *contact = Join(*a, *b);
    contact->Point() = {1, 2, 3};
    contact->Normal() = {0, 0, 1};
    contact->ShearForce() = {4, 5, 6};
    contact->NormalForce() = 7.0;
    contact->MakeRare().n_bond = 8.0;
    contact->FrictionWork() = 9.0;
    contact->MakeRare().jointSet = 10;
    contact->Bonded() = 1;
    contact->MakeRare().wallElementKind = 101;
    contact->SetDampingRatios(0.25, contact->ShearDampingRatio());
    contact->SetNormalNoTension(1);
    contact->SetNormalDampingCoeff(11.0);
    contact->SetDampingMode(1);
    auto *model = new RecordModel(9204, false);
    model->values[1] = 12.0;
    contact->AttachUserModel(model);
    auto *plain = Join(*b, *a);
    plain->InstallDefaultModel();
    plain->MakeRare().thermalPipe = new ThermalPipe{3.5, 1};
    contact->SetIndex(1);
    plain->SetIndex(2);

    TempSaveFile file("contact_round_trip.bin");
    {
        auto out = file.Writer();
        contact->Save(*out);
        plain->Save(*out);
    }
    // Tells the restore code which file layout to expect. It is shared state, so a test sets it
    // before reading.
    SetRestoredFile(310, 258);
    auto in = file.Reader();
    Contact restored;
    restored.Restore(*in);
    // Until a relink, the end pointers hold the saved indexes and must not be followed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(restored.End1()), 4u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(restored.End2()), 7u);
    EXPECT_EQ(restored.End2Kind(), BallKind);
    EXPECT_EQ(restored.Point(), contact->Point());
    EXPECT_EQ(restored.Normal(), contact->Normal());
    EXPECT_EQ(restored.ShearForce(), contact->ShearForce());
    EXPECT_EQ(restored.NormalForce(), 7.0);
    EXPECT_EQ(restored.Kn(), contact->Kn());
    EXPECT_EQ(restored.Rare().n_bond, 8.0);
    EXPECT_EQ(restored.FrictionWork(), 9.0);
    EXPECT_EQ(restored.Rare().jointSet, 10);
    EXPECT_EQ(restored.Bonded(), 1);
    EXPECT_EQ(restored.Rare().wallElementKind, 101);
    EXPECT_EQ(restored.NormalDampingRatio(), 0.25);
    EXPECT_EQ(restored.NormalNoTension(), 1);
    EXPECT_EQ(restored.NormalDampingCoeff(), 11.0);
    EXPECT_EQ(restored.DampingMode(), 1);
    ASSERT_NE(restored.GetUserModel(), nullptr);
    EXPECT_EQ(restored.GetUserModel()->ReturnProp(1), 12.0);
    EXPECT_EQ(restored.DefaultModel(), nullptr);
    // A contact saved without a pipe must come back without one, just as the one with a user model
    // has no default model.
    EXPECT_EQ(restored.Rare().thermalPipe, nullptr);

    Contact restoredPlain;
    // The records follow each other in the stream, so this succeeds only if the first restore read
    // exactly what belonged to it.
    restoredPlain.Restore(*in);
    ASSERT_NE(restoredPlain.DefaultModel(), nullptr);
    // No bond strength was set on this contact, so its type is the linear one, 1001, and not the
    // 1005 seen with a strength.
    EXPECT_EQ(restoredPlain.DefaultModel()->TypeId(), 1001);
    EXPECT_EQ(restoredPlain.DefaultModel()->GetProp(0), plain->Kn());
    ASSERT_NE(restoredPlain.Rare().thermalPipe, nullptr);
    EXPECT_EQ(restoredPlain.Rare().thermalPipe->resistance, 3.5);
    EXPECT_EQ(restoredPlain.Rare().thermalPipe->active, 1);
    // The ends are indexes dressed as pointers. They are cleared so that nothing run on
    // destruction takes them for bodies.
    restored.End1() = restored.End2() = restoredPlain.End1() = restoredPlain.End2() = nullptr;
}

// The rare fields live in a block of their own, made only for a value other than the constructed
// one: a value whose bits differ from zero (a negative zero) must keep its block and its sign.
TEST_F(ContactTest, RareFieldsKeepTheirBitsThroughSaveAndRestore) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    a->SetIndex(1);
    b->SetIndex(2);
    Contact *signed0 = Join(*a, *b);
    // Negative zero compares equal to 0.0, so a plain comparison would drop the block and lose the
    // sign.
    signed0->MakeRare().n_bond = -0.0;
    Contact *valued = Join(*b, *a);
    valued->MakeRare().durvValue.SetFloat(2.5);
    valued->SetJointSet(0);
    Contact *plain = Join(*a, *b);
    plain->SetJointSet(0);
    plain->SetWallElement(0, nullptr);
    // Contacts without a block of their own share one constructed block, so equal addresses prove
    // that setting zeros and null made none.
    EXPECT_EQ(&plain->Rare(), &Contact().Rare()) << "a value as constructed makes no block";

    TempSaveFile first("contact_rare_first.bin");
    TempSaveFile second("contact_rare_second.bin");
    {
        auto out = first.Writer();
        for (Contact *contact : {signed0, valued, plain})
            contact->Save(*out);
    }
    SetRestoredFile(310, 258);
    auto in = first.Reader();
    Contact restored[3];
    for (Contact &contact : restored)
        contact.Restore(*in);
    EXPECT_TRUE(std::signbit(restored[0].Rare().n_bond));
    EXPECT_EQ(restored[1].Rare().durvValue.GetFloat(), 2.5);
    EXPECT_EQ(&restored[2].Rare(), &Contact().Rare());
    // The links as the relink would set them.
    const Contact *originals[] = {signed0, valued, plain};
    // A second save needs real bodies behind the ends to write their indexes, and the restored
    // objects hold bare numbers until this loop.
    for (int i = 0; i < 3; ++i) {
        restored[i].End1() = originals[i]->End1();
        restored[i].End2() = originals[i]->End2();
        restored[i].NextAtEnd1() = originals[i]->NextAtEnd1();
        restored[i].NextAtEnd2() = originals[i]->NextAtEnd2();
    }
    {
        auto out = second.Writer();
        for (Contact &contact : restored)
            contact.Save(*out);
    }
    std::ifstream one(first.path, std::ios::binary);
    std::ifstream two(second.path, std::ios::binary);
    // Comparing whole files also catches differences that a comparison of values would miss, such
    // as the sign of a zero.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(one), {}),
              std::string(std::istreambuf_iterator<char>(two), {}));
    // The restored copies were never entered in the balls' chains, so their links are cleared
    // before they are destroyed; the original contacts still use those chains.
    for (Contact &contact : restored) {
        contact.End1() = contact.End2() = nullptr;
        contact.NextAtEnd1() = contact.NextAtEnd2() = nullptr;
    }
}

TEST_F(ContactTest, FilesBeforeBuild140DropThePipeMadeAtConstruction) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {2, 0, 0});
    a->SetIndex(1);
    b->SetIndex(2);
    Contact *contact = Join(*a, *b);
    TempSaveFile file("contact_build139.bin");
    contact->Save(*file.Writer());
    // Build 139 of version 3.0: no viscous mode (4 bytes) and no pipe flag; the record flag stays.
    std::vector<char> bytes;
    {
        std::ifstream in(file.path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Six bytes leave the end: four for the mode and one for each of two flags. One zero byte is
    // then put back for the record flag, so the file becomes five bytes shorter.
    bytes.resize(bytes.size() - 6);
    bytes.push_back(0);
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // While a thermal model exists, a contact gets a pipe as it is constructed. That pipe is what
    // the restore has to drop again.
    ThermalModel thermal;
    SetRestoredFile(300, 139);
    Contact restored;
    ASSERT_NE(restored.Rare().thermalPipe, nullptr);
    // A marker value: the old layout stores no mode, so the restore must leave the 5 untouched.
    restored.SetDampingMode(5);
    auto in = file.Reader();
    restored.Restore(*in);
    EXPECT_EQ(restored.Rare().thermalPipe, nullptr);
    EXPECT_EQ(restored.DampingMode(), 5);
    char extra = 0;
    // Nothing may be left over, which shows that the restore read neither too little nor past the
    // shortened record.
    EXPECT_FALSE(in->TryRead(&extra, 1));
    restored.End1() = restored.End2() = nullptr;
}

TEST_F(ContactTest, TheCycleChecksModelsFirstAndRunsTheForcePass) {
    FakeTerminal terminal;
    Console console(&terminal);
    ModelState::Instance().timestep = 1e-3;
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {1.5, 0, 0});
    Join(*a, *b);
    // The contact count is written by the force pass, so a count of 1 proves that the cycle ran
    // it.
    RunCycles(2, console, nullptr);
    EXPECT_EQ(ModelState::Instance().contactCount, 1);

    class FailingModel : public RecordModel {
    public:
        FailingModel() : RecordModel(9205, false) {}
        const char *PreCycle(const PropBlock &) override { return "model refuses"; }
    };
    Join(*b, *MakeBall(3, {0, 1.5, 0}))->AttachUserModel(new FailingModel);
    // An unchanged step count shows that the models are asked before the first step, not during
    // it.
    const int32_t steps = ModelState::Instance().stepCount;
    EXPECT_EQ(Raised([&] { RunCycles(2, console, nullptr); }), "model refuses");
    EXPECT_EQ(ModelState::Instance().stepCount, steps);
}

TEST_F(ContactTest, RelinkAfterARestoreRebuildsListChainsAndModels) {
    RecordModel prototype(9206, true);
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {1.5, 0, 0});
    auto c = MakeBall(3, {0, 1.5, 0});
    Join(*a, *b)->InstallDefaultModel();
    auto *model = new RecordModel(9206, false);
    model->values[0] = 4.0;
    Join(*c, *a)->AttachUserModel(model);
    ContactList::Instance().SetExtraCount(1);

    TempSaveFile file("contact_relink.bin");
    // Numbers must be given out before anything is saved, because links between objects are
    // written as indexes.
    List::NumberAll();
    {
        auto out = file.Writer();
        BallList::Instance().SaveSection(*out);
        ContactList::Instance().Save(*out);
    }
    // The model is emptied, contacts first and then balls, so whatever is found later came from
    // the file. The pointers a, b and c are dead from here on.
    ContactList::Instance().Reset();
    Clear();
    SetRestoredFile(310, 258);
    {
        auto in = file.Reader();
        BallList::Instance().RestoreSection(*in);
        ContactList::Instance().Restore(*in);
    }
    // Balls are relinked before contacts, whose ends refer to them. The index tables turn saved
    // numbers into objects, so they are freed last.
    BallList::Instance().RelinkAll();
    ContactList::Instance().RelinkAll();
    List::FreeIndexTables();

    const std::vector<Contact *> contacts = ListOrder();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(ContactList::Instance().ExtraCount(), 1);
    EXPECT_EQ(contacts[1]->Rare().extras.Count(), 1);
    // The restored balls are new objects, so they are looked up by id.
    Ball *ballA = FindBall(1);
    Ball *ballB = FindBall(2);
    Ball *ballC = FindBall(3);
    ASSERT_TRUE(ballA && ballB && ballC);
    EXPECT_EQ(contacts[0]->End1(), ballA);
    EXPECT_EQ(contacts[0]->End2(), ballB);
    EXPECT_EQ(contacts[1]->End1(), ballC);
    EXPECT_EQ(contacts[1]->End2(), ballA);
    // The chain order survives as well: the newer contact still comes first at the ball they
    // share.
    EXPECT_EQ(ChainOf(*ballA), (std::vector<Contact *>{contacts[1], contacts[0]}));
    EXPECT_EQ(FindContact(*ballB, *ballA), contacts[0]);
    ASSERT_NE(contacts[0]->DefaultModel(), nullptr);
    EXPECT_STREQ(contacts[0]->DefaultModel()->Name(), "default:linear");
    EXPECT_EQ(contacts[0]->DefaultModel()->GetProp(0), 5e7);
    ASSERT_NE(contacts[1]->GetUserModel(), nullptr);
    EXPECT_EQ(contacts[1]->GetUserModel()->ReturnProp(0), 4.0);
    EXPECT_EQ(contacts[1]->Kn(), 5e7);
}

namespace {

// A law whose step is given by the test.
class ScriptedModel : public RecordModel {
public:
    explicit ScriptedModel(std::function<void(FdBlock &)> law)
        : RecordModel(9207, false), step(std::move(law)) {}
    // Notes what the exchange passed in before running the step, since the step may overwrite the
    // block.
    void FDlaw(FdBlock &block, char dimension) override {
        seenDimension = dimension;
        seenNormalForce = block.normalForce;
        seenShear = *block.shearForce;
        step(block);
    }
    std::function<void(FdBlock &)> step;
    char seenDimension = 0;
    double seenNormalForce = 0.0;
    UMdvect3 seenShear;
};

// Contacts share their damping ratios through a table of pairs; a pair that finds the table full
// stays with the contact, which keeps, saves and restores it all the same.
TEST_F(ContactTest, RatiosBeyondAFullTableStayWithTheContact) {
    auto *a = MakeBall(1, {0, 0, 0});
    auto *b = MakeBall(2, {2, 0, 0});
    DampingRatioTable &table = DampingRatioTable::Instance();
    // Asking for an unknown pair adds it while there is room. The shear ratio is fixed and the
    // normal one rises by 1, so each call brings a new pair until the table reports that it is
    // full.
    for (double ratio = 1.0; table.IndexOf(ratio, 0.5) != DampingRatioTable::Full; ratio += 1.0) {
    }
    auto *contact = Join(*a, *b);
    // A pair the table does not hold yet, so it has to stay with the contact. The negative zero
    // checks that its bits are kept, not merely its value.
    contact->SetDampingRatios(0.3, -0.0);
    EXPECT_EQ(contact->NormalDampingRatio(), 0.3);
    EXPECT_TRUE(std::signbit(contact->ShearDampingRatio()));
    contact->SetIndex(1);
    TempSaveFile file("contact_ratios.bin");
    contact->Save(*file.Writer());
    SetRestoredFile(310, 258);
    Contact restored;
    restored.Restore(*file.Reader());
    EXPECT_EQ(restored.NormalDampingRatio(), 0.3);
    EXPECT_TRUE(std::signbit(restored.ShearDampingRatio()));
}

} // namespace

TEST_F(ContactTest, ModelExchangeReadsBackTheContactAndTheAppliedShear) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {1.5, 0, 0});
    Contact *contact = Join(*a, *b);
    contact->NormalForce() = 3.0;
    // The law changes the force, shear, stiffnesses and moment, so each path back can be checked:
    // forces return to the contact, the rest comes in the step result.
    auto *model = new ScriptedModel([](FdBlock &block) {
        block.normalForce = 5.0;
        *block.shearForce = UMdvect3(1, 2, 3);
        block.kn = 10.0;
        block.ks = 20.0;
        *block.moment = UMdvect3(0, 0, 7);
    });
    contact->AttachUserModel(model);
    // The last argument says that both ends are balls; the bond break report depends on it.
    ModelStepResult result = RunContactModel(*contact, 0.5, -1.0, {0, 1, 0}, {0, 0, 0}, {0, 0.5, 0}, true);
    EXPECT_EQ(model->seenDimension, 3);
    EXPECT_EQ(model->seenNormalForce, 3.0);
    EXPECT_EQ(model->seenShear.y, 0.5);
    EXPECT_EQ(contact->NormalForce(), 5.0);
    EXPECT_EQ(contact->ShearForce(), Vector3D(1, 2, 3));
    // A law without a dashpot of its own leaves the applied shear: it is the new shear force.
    EXPECT_EQ(result.appliedShear, Vector3D(1, 2, 3));
    EXPECT_EQ(result.moment, Vector3D(0, 0, 7));
    EXPECT_EQ(result.kn, 10.0);
    EXPECT_EQ(result.ks, 20.0);
    EXPECT_FALSE(result.noForce);

    // Here the law fills in a total shear that differs from the plain shear. The applied shear
    // then follows the total, 0.5 instead of 1, and the two flags are passed on.
    model->step = [](FdBlock &block) {
        *block.shearForce = UMdvect3(1, 0, 0);
        *block.totalShearForce = UMdvect3(0.5, 0, 0);
        block.noForce = true;
        block.slipped = true;
    };
    result = RunContactModel(*contact, 0.5, -1.0, {}, {}, {}, true);
    EXPECT_EQ(result.appliedShear, Vector3D(0.5, 0, 0));
    EXPECT_TRUE(result.noForce);
    EXPECT_TRUE(result.slipped);
}

TEST_F(ContactTest, ModelExchangeReportsBondBreaksBetweenBalls) {
    auto a = MakeBall(1, {0, 0, 0});
    auto b = MakeBall(2, {1.5, 0, 0});
    Contact *contact = Join(*a, *b);
    // Builds a law that sets ordinary forces and raises one break flag, so what happens to the
    // forces afterwards depends on the kind of break alone.
    auto breakIn = [](bool tension) {
        return [tension](FdBlock &block) {
            block.normalForce = 4.0;
            *block.shearForce = UMdvect3(1, 0, 0);
            (tension ? block.normalBreak : block.shearBreak) = true;
        };
    };
    contact->AttachUserModel(new ScriptedModel(breakIn(true)));
    contact->Bonded() = 1;
    // A 7 is neither of the reported codes, so the 0 found later must have been written by the
    // break report. Slot 1 carries 0 for a break in tension and 1 for one in shear.
    Durv::DurvcallSlot(1).SetInt(7);
    RunContactModel(*contact, 0.5, 0.0, {}, {}, {}, true);
    EXPECT_EQ(Durv::DurvcallSlot(0).GetPointer(Contact::KindCode), contact);
    EXPECT_EQ(Durv::DurvcallSlot(1).GetIntInRange(-10, 10), 0);
    EXPECT_EQ(contact->Bonded(), 0);
    EXPECT_EQ(contact->Broken(), 1);
    // A break in tension clears both forces, although the law had just set 4 and 1. The shear case
    // below keeps the normal force of 4.
    EXPECT_EQ(contact->NormalForce(), 0.0);
    EXPECT_EQ(contact->ShearForce(), Vector3D());

    static_cast<ScriptedModel *>(contact->GetUserModel())->step = breakIn(false);
    contact->Bonded() = 1;
    contact->Broken() = 0;
    RunContactModel(*contact, 0.5, 0.0, {}, {}, {}, true);
    EXPECT_EQ(Durv::DurvcallSlot(1).GetIntInRange(-10, 10), 1);
    EXPECT_EQ(contact->Bonded(), 0);
    EXPECT_EQ(contact->Broken(), 1);
    EXPECT_EQ(contact->NormalForce(), 4.0);

    // Wall contacts take the flags from the block but get no break report.
    contact->Bonded() = 1;
    contact->Broken() = 0;
    // With false the normal force still comes back, but the bond flag stays at 1 although the law
    // signalled a break.
    RunContactModel(*contact, 0.5, 0.0, {}, {}, {}, false);
    EXPECT_EQ(contact->Bonded(), 1);
    EXPECT_EQ(contact->NormalForce(), 4.0);
}

TEST_F(ContactTest, AContactWithoutBodiesIsSkippedNotFollowed) {
    // Made as a restore makes it, in the list from its construction, with no ends yet.
    auto *orphan = new Contact;
    orphan->AttachUserModel(new RecordModel(9208, false));
    ContactForcePass();
    // The contact without ends is counted although no law runs for it. The pre-cycle check passes
    // it over too and raises nothing.
    EXPECT_EQ(ModelState::Instance().contactCount, 1);
    EXPECT_EQ(Raised(ContactModelsPreCycle), "");
    EXPECT_FALSE(orphan->IsTouching());
    delete orphan->GetUserModel();
    orphan->AttachUserModel(nullptr);
    // Choosing a default model needs the bodies, so without them the installation raises instead
    // of following a null end.
    EXPECT_EQ(Raised([&] { orphan->InstallDefaultModel(); }), "No default contact model");
}

TEST_F(ContactTest, RelinkFindsTheWallEndAndTurnsKind255IntoAWall) {
    RegisterTestWallTypes();
    ClearWallList();
    auto *wall = new FloorWall(1, false);
    Contact *contact = Join(*MakeBall(1, {0, 0, 5.0}), *wall); // out of the wall's reach: one contact
    contact->NormalForce() = 2.0;
    // Bodies and contacts go to separate files so that the contact data starts at byte 0 and a
    // single byte can be found and changed.
    TempSaveFile bodies("contact_wall_bodies.bin");
    TempSaveFile contacts("contact_wall_contacts.bin");
    List::NumberAll();
    {
        auto out = bodies.Writer();
        BallList::Instance().SaveSection(*out);
        WallList::Instance().SaveSection(*out);
    }
    ContactList::Instance().Save(*contacts.Writer());
    // Extra count, contact count, type id, end1, end2: the kind byte follows.
    std::vector<char> bytes;
    {
        std::ifstream in(contacts.path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Five 4-byte numbers come first, so the kind is at offset 5 * 4 = 20. The assertion stops the
    // test if the layout has moved, before a wrong byte is overwritten.
    ASSERT_EQ(static_cast<uint8_t>(bytes[20]), WallKind);
    // The restore must read a kind of 255 as a wall, which the check on End2Kind below confirms.
    bytes[20] = static_cast<char>(255);
    {
        std::ofstream out(contacts.path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    ContactList::Instance().Reset();
    Clear();
    ClearWallList();
    SetRestoredFile(310, 258); // the layout just written, whatever file an earlier test read
    {
        auto in = bodies.Reader();
        BallList::Instance().RestoreSection(*in);
        WallList::Instance().RestoreSection(*in);
    }
    ContactList::Instance().Restore(*contacts.Reader());
    BallList::Instance().RelinkAll();
    WallList::Instance().RelinkAll();
    // Both kinds of body are relinked by now, since the contact has one end in each list.
    ContactList::Instance().RelinkAll();
    List::FreeIndexTables();

    Contact *restored = ContactList::Instance().First();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->End1(), FindBall(1));
    ASSERT_NE(restored->End2(), nullptr);
    EXPECT_EQ(restored->End2(), WallList::Instance().Head());
    EXPECT_EQ(restored->End2Kind(), WallKind);
    EXPECT_EQ(restored->NormalForce(), 2.0);
    // Searching from the wall's side shows that the contact was put into the wall's chain as well.
    EXPECT_EQ(FindContact(*restored->End2(), *restored->End1()), restored);
    ClearWallList();
}

// A damaged ball index once left a contact with a null end, and the next cycle crashed on it.
TEST_F(ContactTest, AContactWhoseEndDidNotResolveEndsTheRestore) {
    Ball *a = MakeBall(1, {0, 0, 0});
    Ball *b = MakeBall(2, {1.5, 0, 0});
    Contact *contact = Join(*a, *b);
    EXPECT_NO_THROW(CheckRestoredContactEnds());
    // The references let the loop change the contact's own two pointers; a list of plain pointers
    // would hold copies.
    for (Body *&end : {std::ref(contact->End1()), std::ref(contact->End2())}) {
        Body *kept = end;
        end = nullptr;
        EXPECT_THROW(CheckRestoredContactEnds(), TVRExcept);
        EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
        // Putting the end back leaves one fault at a time and gives the teardown an intact
        // contact.
        end = kept;
    }
}

// Deleting a body unlinks its contacts through its chain: a damaged link once kept a contact in a
// wall's chain after the contact was freed, and deleting the wall read it.
TEST_F(ContactTest, ChainsNotHoldingEachContactOnceAtBothEndsEndTheRestore) {
    Ball *a = MakeBall(1, {0, 0, 0});
    Ball *b = MakeBall(2, {1.5, 0, 0});
    Ball *c = MakeBall(3, {3, 0, 0});
    Contact *ab = Join(*a, *b);
    Contact *bc = Join(*b, *c);
    // The check is given the bodies whose chains it has to walk, here the complete set. Sound
    // chains pass without an error.
    EXPECT_NO_THROW(CheckRestoredContactChains({a, b, c}));
    // The chain of b runs bc, ab.
    const struct {
        const char *name;
        Contact **link;
        Contact *value;
    } cases[] = {{"a contact missing from its end's chain", &a->contacts, nullptr},
                 {"a contact in the chain of a body it does not touch", &a->contacts, bc},
                 {"a chain that comes back to its first contact", &ab->NextAtEnd2(), bc}};
    for (const auto &damage : cases) {
        Contact *kept = *damage.link;
        *damage.link = damage.value;
        EXPECT_THROW(CheckRestoredContactChains({a, b, c}), TVRExcept) << damage.name;
        EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
        *damage.link = kept;
    }
    // The chains are intact again, but c is left out, so one end of bc belongs to no listed body.
    EXPECT_THROW(CheckRestoredContactChains({a, b}), TVRExcept) << "an end not among the bodies";
}

TEST_F(ContactTest, StateRecordsKeepTheirValuesWhenTheStoreClosesItsHoles) {
    StateRecords &store = StateRecords::Instance();
    // The sizes and hole counts below are absolute, so the store has to start empty.
    ASSERT_EQ(store.Size(), 0u);
    std::vector<Ball *> balls;
    // 65 balls in a row give 64 contacts. At a spacing of 3 and a radius of 1 they do not touch,
    // which does not matter for joining.
    for (int32_t id = 1; id <= 65; ++id)
        balls.push_back(MakeBall(id, {3.0 * id, 0, 0}));
    std::vector<Contact *> contacts;
    for (std::size_t k = 0; k + 1 < balls.size(); ++k) {
        Contact *contact = Join(*balls[k], *balls[k + 1]);
        const double v = static_cast<double>(k);
        contact->NormalForce() = v;
        contact->FrictionWork() = -v;
        contact->ShearForce() = Vector3D(v, 2 * v, 3 * v);
        contact->Normal() = Vector3D(0, v, 0);
        contact->Point() = Vector3D(0, 0, v);
        contacts.push_back(contact);
    }
    // Three of four go: the holes pass an eighth of the records, and the rest move down in order.
    std::vector<std::pair<Contact *, double>> kept;
    for (std::size_t k = 0; k < contacts.size(); ++k) {
        // Keeps 1, 5, 9 and so on up to 61, which is 16 contacts, and deletes the other 48. An
        // eighth of 64 is 8, so the holes are far past the limit.
        if (k % 4 == 1)
            kept.emplace_back(contacts[k], static_cast<double>(k));
        else
            Contact::Delete(contacts[k], false);
    }
    // The store's owners, holes passed over, are the contact list in its order: the passes walk them.
    const auto listedInStoreOrder = [&] {
        std::vector<Contact *> owners;
        for (Contact *owner : store.Owners())
            if (owner != nullptr)
                owners.push_back(owner);
        std::vector<Contact *> listed;
        ContactList::Instance().ForEach([&](Contact &contact) { listed.push_back(&contact); });
        return owners == listed;
    };
    EXPECT_EQ(store.Holes(), 48u);
    EXPECT_TRUE(listedInStoreOrder());
    // The placement number tells holders of record positions that these have changed, so it must
    // differ after records have moved.
    const uint64_t placement = store.Placement();
    store.CompactIfSparse();
    EXPECT_EQ(store.Size(), 16u);
    EXPECT_EQ(store.Holes(), 0u);
    EXPECT_NE(store.Placement(), placement);
    EXPECT_TRUE(listedInStoreOrder());
    for (const auto &[contact, v] : kept) {
        EXPECT_EQ(contact->NormalForce(), v);
        EXPECT_EQ(contact->FrictionWork(), -v);
        EXPECT_EQ(contact->ShearForce().z, 3 * v);
        EXPECT_EQ(contact->Normal().y, v);
        EXPECT_EQ(contact->Point().z, v);
    }
    // A record's place stays put while contacts are made and deleted; a new contact starts cleared.
    const double &force = kept.back().first->NormalForce();
    Contact::Delete(kept.front().first, false);
    Contact *made = Join(*balls[0], *balls[2]);
    EXPECT_EQ(&force, &kept.back().first->NormalForce());
    EXPECT_EQ(made->NormalForce(), 0.0);
    EXPECT_EQ(made->Point().x, 0.0);
    // Deleting left a hole and the new record went to the end instead of filling it: 16 + 1 = 17.
    // That keeps the store in the order of the list.
    EXPECT_EQ(store.Size(), 17u);
    EXPECT_TRUE(listedInStoreOrder());
    // A store left empty starts again at its first slot.
    ContactList::Instance().Reset();
    EXPECT_EQ(store.Size(), 0u);
}

TEST_F(ContactTest, ContactsOfEqualPropertiesShareASetAndHertzContactsOwnTheirs) {
    const PropertySets &sets = PropertySets::Instance();
    // Other sets may exist already, so the counts are taken relative to this one.
    const uint32_t before = sets.Count();
    Ball *a = MakeBall(1, {0, 0, 0});
    Ball *b = MakeBall(2, {1.5, 0, 0});
    Ball *c = MakeBall(3, {3.0, 0, 0});
    Contact *ab = Join(*a, *b);
    Contact *bc = Join(*b, *c);
    // Equal addresses mean that the two contacts really share one set, not just equal numbers.
    EXPECT_EQ(&ab->Properties(), &bc->Properties());
    EXPECT_EQ(sets.Count(), before + 1);
    // A value of its own moves the contact to another set and leaves the others' alone; the same
    // values again bring it back.
    bc->SetFriction(0.25);
    EXPECT_EQ(ab->Friction(), 0.5);
    EXPECT_EQ(bc->Friction(), 0.25);
    EXPECT_EQ(bc->Kn(), ab->Kn());
    EXPECT_EQ(sets.Count(), before + 2);
    bc->SetFriction(0.5);
    EXPECT_EQ(&ab->Properties(), &bc->Properties());
    // The set that held 0.25 has no user left and is given up, so the count falls back by one.
    EXPECT_EQ(sets.Count(), before + 1);
    // The Hertz law rewrites its stiffness every step in its own set, in place.
    const double linearKn = ab->Kn();
    for (Ball *ball : {a, b, c}) {
        ball->hertz = 1;
        ball->MakeRare().shearModulus = 1e9;
        ball->MakeRare().poisson = 0.3;
    }
    // The balls' new flags reach a contact only through an update, and from then on each contact
    // owns its set, although both sets hold equal values.
    ab->UpdateProperties();
    bc->UpdateProperties();
    ASSERT_EQ(ab->LawKind(), 1);
    EXPECT_NE(&ab->Properties(), &bc->Properties());
    const PropertySet *own = &ab->Properties();
    // Writing to an owned set keeps its address and does not touch the neighbour, unlike the
    // shared sets above, where a new value moves the contact.
    ab->SetKn(123.0);
    EXPECT_EQ(&ab->Properties(), own);
    EXPECT_EQ(bc->Kn(), linearKn);
    Contact::Delete(ab, false);
    Contact::Delete(bc, false);
    EXPECT_EQ(sets.Count(), before);
}

TEST_F(ContactTest, APlainPairRunFromItsRecordSeesEveryChangeToItsContact) {
    ModelState &state = ModelState::Instance();
    state.timestep = 1e-3;
    // A row of balls at rest, each pair overlapping by 0.5: after its first visit the pass runs a pair
    // from its pair record, its state record and its property set.
    std::vector<Ball *> balls;
    for (int32_t id = 1; id <= 201; ++id)
        balls.push_back(MakeBall(id, {1.5 * (id - 1), 0, 0}));
    std::vector<Contact *> contacts;
    for (std::size_t k = 0; k + 1 < balls.size(); ++k)
        contacts.push_back(Join(*balls[k], *balls[k + 1]));
    Contact *last = contacts.back();
    // The first pass visits the pairs and makes their records; the second runs from those records.
    // Both have to give the same force, the overlap times the stiffness: 0.5 * 5e7 = 2.5e7.
    ContactForcePass();
    ContactForcePass();
    EXPECT_EQ(last->NormalForce(), 0.5 * last->Kn());
    // New properties: another set, which the next pass reads.
    last->SetKn(2.0 * last->Kn());
    ContactForcePass();
    EXPECT_EQ(last->NormalForce(), 0.5 * last->Kn());
    // 23 of 200 contacts go: the list closes its holes (and the pass makes its records afresh), the
    // state records not yet. Three more: now the state records close theirs, moving the last one's,
    // while the list keeps its order.
    for (std::size_t k = 0; k < 23; ++k)
        Contact::Delete(contacts[k], false);
    ContactForcePass();
    // An eighth of 200 records is 25, so 23 holes are left alone. The three deletions that follow
    // make 26 and pass the limit.
    EXPECT_EQ(StateRecords::Instance().Holes(), 23u);
    for (std::size_t k = 23; k < 26; ++k)
        Contact::Delete(contacts[k], false);
    // The last pair is now 1.625 apart, so its overlap is 2 - 1.625 = 0.375. The distances are
    // exact in binary, which allows the comparison without a tolerance.
    balls.back()->Position().x += 0.125;
    ContactForcePass();
    EXPECT_EQ(StateRecords::Instance().Holes(), 0u);
    EXPECT_EQ(last->NormalForce(), 0.375 * last->Kn());
    // 200 contacts less 23 and 3 deleted ones.
    EXPECT_EQ(state.contactCount, 174);
    // A pair apart is cleared, and a deleted contact no longer counted.
    balls.back()->Position().x += 1.0;
    // At a distance of 2.625 the pair no longer overlaps, and the force from the previous pass
    // must not linger. The contact itself stays until it is deleted.
    ContactForcePass();
    EXPECT_EQ(last->NormalForce(), 0.0);
    Contact::Delete(last, false);
    ContactForcePass();
    EXPECT_EQ(state.contactCount, 173);
}

TEST_F(ContactTest, APlainPairRunFromTheStoreSendsItsTermsToAnImageRecord) {
    ModelState &state = ModelState::Instance();
    state.timestep = 1e-3;
    // Asks the pass for the stiffness sums as well, which the check on the rotational sum needs.
    state.stiffnessDue = 1;
    // B between A and C, overlapping both; only B has an image record, which takes what B takes.
    Ball *a = MakeBall(1, {0, 0, 0});
    // Off the line between its neighbours, moving and spinning, so that shear forces and moments
    // arise and not just normal forces. It is about 1.52 from each neighbour, less than the 2 at
    // which they would part.
    Ball *b = MakeBall(2, {1.5, 0.25, 0});
    Ball *c = MakeBall(3, {3.0, 0, 0.125});
    b->Velocity() = {0.5, -0.25, 1.0};
    b->Spin() = {2.0, 0.0, -1.0};
    const Contact *ab = Join(*a, *b);
    const Contact *bc = Join(*b, *c);
    // Gives b the record that the pass has to fill alongside the ball; a and c stay without one,
    // so both kinds of end occur in each pair.
    SetBallImage(*b, 1, 0);
    // The first round covers the first visit to the pairs, the second the run from stored records.
    for (int pass = 0; pass < 2; ++pass) {
        // The pass adds to these sums, so they are cleared on the balls and on the image before
        // each round to compare one pass by itself.
        for (Ball *ball : {a, b, c})
            ball->Force() = ball->Moment() = ball->RotStiffnessSum() = Vector3D();
        b->image->force = b->image->moment = Vector3D();
        ContactForcePass();
        EXPECT_GT(ab->NormalForce(), 0.0);
        EXPECT_GT(bc->NormalForce(), 0.0);
        // Compared without a tolerance: the image must take the same terms as the ball, from both
        // contacts.
        EXPECT_EQ(b->image->force, b->Force()) << "pass " << pass;
        EXPECT_EQ(b->image->moment, b->Moment()) << "pass " << pass;
        EXPECT_GT(b->RotStiffnessSum().Length(), 0.0);
        EXPECT_EQ(a->image, nullptr);
        EXPECT_EQ(c->image, nullptr);
    }
    // The image was attached by hand, so it is detached while the ball still exists.
    DropBallImage(*b);
}
