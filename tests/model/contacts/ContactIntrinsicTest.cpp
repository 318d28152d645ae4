/*
 * Checks the c_ and pb_ intrinsics, which read and change contacts, their parallel bonds, their
 * contact models and their thermal pipes. StiffBall and Join set up bodies and contacts directly,
 * and Call then passes the contact as first argument, for the pb_ names as well, since a bond is
 * reached through its contact. Values written through a call are read back by a call or from the
 * contact itself. Several tests depend on order: a bond, model or pipe has to exist before its
 * values can be used.
 */
#include "model/contacts/ContactIntrinsic.h"

#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"
#include "tests/model/FixtureWall.h"
#include "tests/model/IntrinsicCall.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

class ContactIntrinsicTest : public IntrinsicFixture {
protected:
    void SetUp() override {
        IntrinsicFixture::SetUp();
        // The models have to be registered before a test can install one, by default or by a name
        // such as "default:cbond".
        RegisterDefaultContactModels();
    }

    // A ball of density 1000 with kn = ks = 2e6.
    static Ball *StiffBall(uint32_t id, const Vector3D &centre, double radius) {
        Ball *ball = LoneBall(centre, radius, id);
        ball->kn = ball->ks = 2e6;
        return ball;
    }

    // Links two bodies whatever their distance, so that contacts across a gap can be tested too.
    // The asking body becomes end 1, which c_ball1 reads, and the maker end 2.
    static Contact *Join(Body &asking, Body &maker) {
        Contact *contact = Contact::Link(asking, maker);
        contact->Announce();
        return contact;
    }
};

// A call whose first argument is the contact.
struct Call : IntrinsicCall {
    Call(const char *name, Contact *contact) : IntrinsicCall(name) { Pointer(contact, ContactKindCode); }
};

} // namespace

// Radii 1 and 2 touching: the contact's kn is 2e6 in series with 2e6.
TEST_F(ContactIntrinsicTest, DampingRatiosRecomputeTheCoefficientWithTheReducedMassAndTheBond) {
    Ball *a = StiffBall(1, {0, 0, 0}, 1);
    Ball *b = StiffBall(2, {3, 0, 0}, 2);
    Contact *c = Join(*a, *b);
    // Two springs of 2e6 in series: 2e6 * 2e6 / (2e6 + 2e6) = 1e6.
    EXPECT_DOUBLE_EQ(Call("c_kn", c).Real(), 1e6);
    // The second ball has eight times the mass of the first, so the reduced mass is 8/9 of the
    // first ball's 4188.79, about 3723.4. With the ratio 0.1 this gives 0.2 * sqrt(3723.4 * 1e6) =
    // 12203.88.
    const double m = a->Mass() * b->Mass() / (a->Mass() + b->Mass());
    Call("c_dampn", c).Set(0.1);
    EXPECT_DOUBLE_EQ(c->NormalDampingCoeff(), 2 * 0.1 * std::sqrt(m * 1e6));
    EXPECT_NEAR(c->NormalDampingCoeff(), 12203.88, 0.01);
    EXPECT_DOUBLE_EQ(Call("c_dampn", c).Real(), 0.1);

    EXPECT_EQ(Call("c_installpb", c).Address(ContactKindCode), c);
    Call("pb_kn", c).Set(1e8);
    // The ratio is assigned again because the assignment is what computes the coefficient. The
    // bond's stiffness is per area, so it counts times pi * 0.25^2 = 0.19635: 1e8 becomes 1.9635e7
    // beside the contact's own 1e6.
    Call("c_dampn", c).Set(0.1);
    const double bonded = 2 * 0.1 * std::sqrt(m * (1e6 + 1e8 * std::numbers::pi * 0.25 * 0.25));
    EXPECT_DOUBLE_EQ(c->NormalDampingCoeff(), bonded);
    EXPECT_NEAR(c->NormalDampingCoeff(), 55437.01, 0.01);

    // A ratio of 0 is stored and read back, but the coefficient from the previous assignment stays
    // in force.
    Call("c_dampn", c).Set(0.0);
    EXPECT_DOUBLE_EQ(c->NormalDampingCoeff(), bonded);
    EXPECT_EQ(Call("c_dampn", c).Real(), 0.0);
    // The shear ratio works in the same way with the shear stiffnesses; the bond's ks is read from
    // the bond because the test has not set it.
    Call("c_damps", c).Set(0.2);
    EXPECT_DOUBLE_EQ(c->ShearDampingCoeff(),
                     2 * 0.2 * std::sqrt(m * (1e6 + c->GetParallelBond()->ks * std::numbers::pi * 0.0625)));
}

// A strength bonds a touching ball-ball contact and 0 unbonds it; a wall is never bonded, nor are two
// balls apart, and the strength then reads 0.
TEST_F(ContactIntrinsicTest, StrengthsBondAndUnbond) {
    Ball *a = StiffBall(1, {0, 0, 0}, 1);
    Ball *b = StiffBall(2, {2, 0, 0}, 1);
    // The centres are 2.5 apart with radii of 1, which leaves a gap of 0.5.
    Ball *apart = StiffBall(3, {0, 2.5, 0}, 1);
    FixtureWall wall;
    Contact *touching = Join(*a, *b);
    Contact *gap = Join(*a, *apart);
    Contact *toWall = Join(*a, wall);
    // Marked as broken beforehand to show that a new bond clears the mark.
    touching->Broken() = 1;
    Call("c_nstrength", touching).Set(5);
    EXPECT_EQ(Call("c_bflag", touching).Integer(), 1);
    EXPECT_EQ(Call("c_broken", touching).Integer(), 0);
    EXPECT_EQ(Call("c_nstrength", touching).Real(), 5.0);
    Call("c_sstrength", touching).Set(3);
    EXPECT_EQ(Call("c_sstrength", touching).Real(), 3.0);
    // A normal strength of 0 removes the bond although the shear strength is still 3.
    Call("c_nstrength", touching).Set(0);
    EXPECT_EQ(Call("c_bflag", touching).Integer(), 0);
    EXPECT_EQ(Call("c_nstrength", touching).Real(), 0.0);

    for (Contact *unbondable : {gap, toWall}) {
        // The assignment raises no error here; it simply leaves the contact unbonded.
        Call("c_nstrength", unbondable).Set(5);
        EXPECT_EQ(Call("c_bflag", unbondable).Integer(), 0);
        EXPECT_EQ(Call("c_nstrength", unbondable).Real(), 0.0);
    }
}

TEST_F(ContactIntrinsicTest, BodiesChainsAndBondLinksCarryTheirKinds) {
    Ball *a = StiffBall(1, {0, 0, 0}, 1);
    Ball *b = StiffBall(2, {2, 0, 0}, 1);
    FixtureWall wall;
    Contact *balls = Join(*a, *b);
    Contact *toWall = Join(*a, wall);
    EXPECT_EQ(Call("c_ball1", balls).Address(BallKind), a);
    EXPECT_EQ(Call("c_ball2", balls).Address(BallKind), b);
    EXPECT_EQ(Call("c_gobj2", toWall).Address(WallKind), &wall);
    // Contacts follow one another in the order they were joined, and the end of the chain is a
    // null of kind 0.
    EXPECT_EQ(Call("c_next", balls).Address(ContactKindCode), toWall);
    EXPECT_EQ(Call("c_next", toWall).Address(0), nullptr);
    // This chain belongs to the body at end 1, the ball a, and not to the whole model, so it is
    // compared with the contact's own link.
    EXPECT_EQ(Call("c_b1clist", toWall).Address(ContactKindCode), toWall->NextAtEnd1());
    EXPECT_EQ(Call("c_pb", balls).Address(0), nullptr);
    // Without a bond the contact is a valid contact but a bad argument for the pb_ names.
    EXPECT_EQ(ErrorOf([&] { Call("pb_kn", balls).Real(); }), "Bad argument 1 to function pb_kn");
    Call("c_installpb", balls).Get();
    // The bond is named by the address and kind of its contact, so c_pb gives back the contact
    // itself once a bond exists.
    EXPECT_EQ(Call("c_pb", balls).Address(ContactKindCode), balls);
    EXPECT_EQ(Call("pb_rad", balls).Real(), 0.25);
    ParallelBond *bond = balls->GetParallelBond();
    // Installing a second time keeps the existing bond, so values already set on it are not lost.
    Call("c_installpb", balls).Get();
    EXPECT_EQ(balls->GetParallelBond(), bond);
}

TEST_F(ContactIntrinsicTest, VectorsByNameAndByComponent) {
    Contact *c = Join(*StiffBall(1, {0, 0, 0}, 1), *StiffBall(2, {2, 0, 0}, 1));
    c->Point() = Vector3D(1, 2, 3);
    c->Normal() = Vector3D(1, 0, 0);
    EXPECT_EQ(Call("c_y", c).Real(), 2.0);
    EXPECT_EQ(Call("c_vpos", c).Int(3).Real(), 3.0);
    EXPECT_EQ(Call("c_xun", c).Real(), 1.0);
    // One component is written by index and one by name; x has to stay 0.
    Call("c_vsforce", c).Int(2).Set(7);
    Call("c_zsforce", c).Set(9);
    EXPECT_EQ(c->ShearForce(), Vector3D(0, 7, 9));
    Call("c_nforce", c).Set(4);
    EXPECT_EQ(c->NormalForce(), 4.0);
    // Components run from 1 to 3.
    EXPECT_EQ(ErrorOf([&] { Call("c_vun", c).Int(4).Real(); }), "Integer out of range");

    Call("c_installpb", c).Get();
    Call("pb_vsforce", c).Int(1).Set(5);
    Call("pb_zbmom", c).Set(6);
    // The twisting moment is a single number of its own, so writing it leaves the bending moment
    // at (0, 0, 6).
    Call("pb_tmom", c).Set(8);
    EXPECT_EQ(c->GetParallelBond()->shearForce, Vector3D(5, 0, 0));
    EXPECT_EQ(c->GetParallelBond()->bendMoment, Vector3D(0, 0, 6));
    EXPECT_EQ(Call("pb_vmom", c).Int(3).Real(), 6.0);
    EXPECT_EQ(Call("pb_tmom", c).Real(), 8.0);
}

TEST_F(ContactIntrinsicTest, PropertiesAndModelsOfTheBuiltInDefaults) {
    Contact *c = Join(*StiffBall(1, {0, 0, 0}, 1), *StiffBall(2, {2, 0, 0}, 1));
    // Until a model is installed c_model answers integer 0 instead of a name, and c_prop has
    // nothing to look in.
    EXPECT_EQ(Call("c_model", c).Integer(), 0);
    EXPECT_EQ(ErrorOf([&] { Call("c_prop", c).Text("kn").Real(); }),
              "Contact does not have constitutive model in c_prop");
    c->InstallDefaultModel();
    EXPECT_STREQ(Call("c_model", c).Get().ToString().Text(), "default:linear");
    // The installed model has taken over the contact's series stiffness of 1e6.
    EXPECT_EQ(Call("c_prop", c).Text("kn").Real(), 1e6);
    Call("c_prop", c).Text("fric").Set(0.7);
    EXPECT_EQ(Call("c_prop", c).Text("fric").Real(), 0.7);
    EXPECT_EQ(ErrorOf([&] { Call("c_prop", c).Text("foo").Real(); }),
              "Property foo not found in model default:linear");

    Call install("c_model", c);
    // The model name is text, so it is put into the request directly before Assign instead of
    // going through the numeric Set.
    install.request.value.SetText("default:cbond");
    install.Assign();
    EXPECT_STREQ(Call("c_model", c).Get().ToString().Text(), "default:cbond");
    // The replacement model reports the same stiffness as the one before it.
    EXPECT_EQ(Call("c_prop", c).Text("kn").Real(), 1e6);
    Call unknown("c_model", c);
    unknown.request.value.SetText("nosuch");
    EXPECT_EQ(ErrorOf([&] { unknown.Assign(); }), "nosuch not recognized as model name in c_model");
}

TEST_F(ContactIntrinsicTest, ThermalValuesReadIntegerZeroWithoutAThermalModel) {
    Contact *c = Join(*StiffBall(1, {0, 0, 0}, 1), *StiffBall(2, {2, 0, 0}, 1));
    for (const char *name : {"c_thlen", "c_thpipe", "c_thactive", "c_thres", "c_thpow"}) {
        // Held in a variable so that the call outlives the reference to its value.
        auto call = Call(name, c);
        const DurvValue &value = call.Get();
        EXPECT_EQ(value.type, DurvValue::TypeInt) << name;
        EXPECT_EQ(value.payload.i, 0) << name;
    }
    // Assigning without a thermal model has to pass without an error; there is no pipe to take the
    // value.
    Call("c_thres", c).Set(3);
}

// Switching a pipe on gives it the mean resistance of the active pipes around it.
TEST_F(ContactIntrinsicTest, ThermalPipesWithAThermalModel) {
    // Created before the contacts are joined, because the lines below expect each contact to carry
    // a pipe already.
    new ThermalModel;
    Ball *a = StiffBall(1, {0, 0, 0}, 1);
    Ball *b = StiffBall(2, {2, 0, 0}, 1);
    Ball *c = StiffBall(3, {-2, 0, 0}, 1);
    Contact *joining = Join(*a, *b);
    Contact *neighbour = Join(*a, *c);
    neighbour->Rare().thermalPipe->active = 1;
    neighbour->Rare().thermalPipe->resistance = 4.0;
    // Switched off explicitly, so that the assignment further down is a real change from inactive
    // to active.
    joining->Rare().thermalPipe->active = 0;
    // c_thpipe tells that a pipe exists, even while it is inactive.
    EXPECT_EQ(Call("c_thpipe", joining).Integer(), 1);
    // The length is the distance between the two centres.
    EXPECT_DOUBLE_EQ(Call("c_thlen", joining).Real(), 2.0);
    Call("c_thactive", joining).SetInt(1);
    EXPECT_EQ(Call("c_thactive", joining).Integer(), 1);
    // The neighbour, which shares the ball a, is the only other active pipe, so the mean is its
    // resistance of 4.
    EXPECT_DOUBLE_EQ(Call("c_thres", joining).Real(), 4.0);
    Call("c_thres", joining).Set(6);
    EXPECT_EQ(joining->Rare().thermalPipe->resistance, 6.0);
}

// A DURV value keeps a contact that the model has deleted since: it names no contact any more.
TEST_F(ContactIntrinsicTest, ADeletedContactIsABadArgument) {
    Contact *c = Join(*StiffBall(1, {0, 0, 0}, 1), *StiffBall(2, {2, 0, 0}, 1));
    // From here on c is no more than an address to hand over; the calls have to recognise it as
    // dead without relying on what it points to.
    Contact::Delete(c, true);
    EXPECT_EQ(ErrorOf([&] { Call("c_kn", c).Real(); }), "Bad argument 1 to function c_kn");
    EXPECT_EQ(ErrorOf([&] { Call("pb_kn", c).Real(); }), "Bad argument 1 to function pb_kn");
}

TEST_F(ContactIntrinsicTest, FlagsAndVirtualContacts) {
    Contact *apart = Join(*StiffBall(1, {0, 0, 0}, 1), *StiffBall(2, {2.5, 0, 0}, 1));
    // A gap of 0.5 with nothing to hold it makes the contact virtual; the parallel bond installed
    // next ends that.
    EXPECT_EQ(Call("c_virtual", apart).Integer(), 1);
    Call("c_installpb", apart).Get();
    EXPECT_EQ(Call("c_virtual", apart).Integer(), 0);
    // The inhibit and no-tension flags turn a nonzero value into 1, as 7 and -1 show, whereas
    // c_jset keeps the number it is given.
    Call("c_inhibit", apart).SetInt(7);
    Call("c_dampnt", apart).SetInt(-1);
    Call("c_jset", apart).SetInt(4);
    EXPECT_EQ(apart->Skip(), 1);
    EXPECT_EQ(Call("c_dampnt", apart).Integer(), 1);
    EXPECT_EQ(Call("c_jset", apart).Integer(), 4);
}
