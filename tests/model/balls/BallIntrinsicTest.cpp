/*
 * Exercises the script functions that read and write a ball's quantities, checking the value
 * stored, the errors raised and the notifications sent. Each call is assembled with IntrinsicCall:
 * a function name, then the ball and perhaps an index as arguments, then a typed read or an
 * assignment. Results are compared with the Ball object itself or with a second function that
 * shows the same quantity. Listeners count notifications, because functions that write similar
 * data differ in whether they announce it.
 */
#include "model/balls/BallIntrinsic.h"

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/Symbol.h"
#include "kernel/core/Notifier.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/thermal/ThermalModel.h"
#include "tests/model/IntrinsicCall.h"

#include <cmath>

namespace {

// Ignores what it is told and just counts, so a test subscribes a separate listener to each
// notifier it wants to tell apart.
class CountingListener : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++count; }
    int count = 0;
};

class BallIntrinsicTest : public IntrinsicFixture {
protected:
    void SetUp() override {
        IntrinsicFixture::SetUp();
        ball = MakeBall(1, 2, 3, 7);
    }

    Ball *ball = nullptr;
};

} // namespace

TEST_F(BallIntrinsicTest, ReadsTheBallsQuantities) {
    ball->Velocity() = Vector3D(4, 5, 6);
    ball->Force() = Vector3D(-1, -2, -3);
    ball->kn = 1e6;
    EXPECT_EQ(IntrinsicCall("b_id").Of(ball).Integer(), 7);
    EXPECT_EQ(IntrinsicCall("b_y").Of(ball).Real(), 2.0);
    // Component indices start at 1, so 3 is z.
    EXPECT_EQ(IntrinsicCall("b_vpos").Of(ball).Int(3).Real(), 3.0);
    EXPECT_EQ(IntrinsicCall("b_zvel").Of(ball).Real(), 6.0);
    EXPECT_EQ(IntrinsicCall("b_vfob").Of(ball).Int(2).Real(), -2.0);
    EXPECT_EQ(IntrinsicCall("b_kn").Of(ball).Real(), 1e6);
    EXPECT_EQ(IntrinsicCall("b_type").Of(ball).Integer(), 0);
    EXPECT_EQ(IntrinsicCall("b_zfix").Of(ball).Integer(), 0);
    EXPECT_EQ(IntrinsicCall("b_damp").Of(ball).Real(), 0.7);
}

TEST_F(BallIntrinsicTest, ListLinksKeepTheArgumentsKindOrGiveTheirOwn) {
    Ball *newer = MakeBall(5, 0, 0, 8);
    Contact *contact = Contact::Link(*newer, *ball);
    // The newer ball comes before the older one in the list, so the ball from SetUp is the last.
    EXPECT_EQ(IntrinsicCall("b_next").Of(newer).Address(BallKind), ball);
    EXPECT_EQ(IntrinsicCall("b_clist").Of(ball).Address(ContactKindCode), contact);
    IntrinsicCall next("b_next");
    // Checked field by field, because the end of the list has to be a pointer with no kind and not
    // a null ball.
    const DurvValue &last = next.Of(ball).Get();
    EXPECT_EQ(last.type, DurvValue::TypePointer);
    EXPECT_EQ(last.payload.pointer, nullptr) << "the end of the list is null";
    EXPECT_EQ(last.kind, 0);
    EXPECT_EQ(IntrinsicCall("b_clump").Of(ball).Address(0), nullptr);
}

TEST_F(BallIntrinsicTest, ObjectArgumentErrors) {
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_x").Pointer(nullptr, 0).Get(); }), "Bad pointer conversion");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_x").Int(0).Get(); }), "Bad pointer conversion");
    int notABall = 0;
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_x").Pointer(&notABall, ContactKindCode).Get(); }),
              "Bad pointer conversion");
    // Starts as the integer 0 and is then relabelled as a ball pointer. The kind now matches, so
    // the conversion passes and the null itself is reported, with a different message from the
    // cases above.
    IntrinsicCall nullOfKind("b_x");
    nullOfKind.Int(0);
    nullOfKind.arguments[0].type = DurvValue::TypePointer;
    nullOfKind.arguments[0].kind = BallKind;
    EXPECT_EQ(ErrorOf([&] { nullOfKind.Get(); }), "Bad argument 1 to function b_x");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_vvel").Of(ball).Int(4).Get(); }), "Integer out of range");
    // Both ends of the index range are tried, 4 on a read and 0 on an assignment, as just 1 to 3
    // name a component.
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_vu").Of(ball).Int(0).Set(1.0); }), "Integer out of range");
}

TEST_F(BallIntrinsicTest, APointerToADeletedBallIsTreatedAsNull) {
    // Takes the ball as its argument before the deletion, so the read further down uses a pointer
    // that was good when it was stored.
    IntrinsicCall reader("b_x");
    reader.Of(ball);
    CountingListener balls;
    SubscribeBallsChanged(balls, 0);
    EXPECT_EQ(IntrinsicCall("del_ball").Of(ball).Integer(), 0);
    EXPECT_EQ(FindBall(7), nullptr);
    EXPECT_EQ(balls.count, 1);
    EXPECT_EQ(ErrorOf([&] { reader.Get(); }), "Bad argument 1 to function b_x");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_delete").Pointer(ball, BallKind).Get(); }),
              "Bad argument 1 to function b_delete");
}

TEST_F(BallIntrinsicTest, AssigningTheRadiusSetsMassesAndInertias) {
    CountingListener balls;
    SubscribeBallsChanged(balls, 0);
    IntrinsicCall("b_rad").Of(ball).Set(2.0);
    // Radius 2 at density 1000 gives about 33510; the inertia of a solid sphere, 0.4 * m * r * r,
    // is then about 53617.
    const double mass = 1000.0 * 4.0 / 3.0 * M_PI * 8.0;
    EXPECT_NEAR(IntrinsicCall("b_mass").Of(ball).Real(), mass, 1e-9 * mass);
    EXPECT_NEAR(IntrinsicCall("b_realmass").Of(ball).Real(), mass, 1e-9 * mass);
    EXPECT_NEAR(IntrinsicCall("b_moi").Of(ball).Real(), 0.4 * mass * 4.0, 1e-9 * mass);
    EXPECT_NEAR(IntrinsicCall("b_realmoi").Of(ball).Real(), 0.4 * mass * 4.0, 1e-9 * mass);
    EXPECT_EQ(IntrinsicCall("b_rad").Of(ball).Real(), 2.0);
    EXPECT_EQ(balls.count, 1);
}

TEST_F(BallIntrinsicTest, AssigningTheDensityUndoesDensityScaling) {
    // Stand for values changed by density scaling; the assignment has to bring them back to the
    // real mass and inertia.
    ball->ScaledMass() = 1.0;
    ball->ScaledInertia() = 1.0;
    IntrinsicCall("b_dens").Of(ball).Set(2000.0);
    // The cube of radius 0.5 is 0.125, so the mass is about 1047.2 and the inertia about 104.7.
    const double mass = 2000.0 * 4.0 / 3.0 * M_PI * 0.125;
    EXPECT_NEAR(ball->ScaledMass(), mass, 1e-12 * mass);
    EXPECT_NEAR(ball->Mass(), mass, 1e-12 * mass);
    EXPECT_NEAR(ball->ScaledInertia(), 0.4 * mass * 0.25, 1e-12 * mass);
}

TEST_F(BallIntrinsicTest, OnlyTheComponentVelocitiesFireTheVelocityNotifier) {
    CountingListener velocities;
    SubscribeBallVelocities(velocities, 0);
    IntrinsicCall("b_vvel").Of(ball).Int(2).Set(3.5);
    EXPECT_EQ(ball->Velocity().y, 3.5);
    // The indexed form changes the velocity silently; the count of 1 below comes from b_yvel
    // alone.
    EXPECT_EQ(velocities.count, 0);
    IntrinsicCall("b_yvel").Of(ball).Set(-1.0);
    EXPECT_EQ(ball->Velocity().y, -1.0);
    EXPECT_EQ(velocities.count, 1);
}

TEST_F(BallIntrinsicTest, DisplacementsAndColourFireTheirNotifiers) {
    CountingListener displacements;
    CountingListener balls;
    SubscribeBallDisplacements(displacements, 0);
    SubscribeBallsChanged(balls, 0);
    IntrinsicCall("b_vdisp").Of(ball).Int(3).Set(0.25);
    IntrinsicCall("b_xdisp").Of(ball).Set(0.5);
    EXPECT_EQ(ball->Displacement().z, 0.25);
    EXPECT_EQ(ball->Displacement().x, 0.5);
    // Unlike the velocities, the indexed form and the component form both notify here.
    EXPECT_EQ(displacements.count, 2);
    IntrinsicCall("b_ux").Of(ball).Set(0.125);
    EXPECT_EQ(ball->MapShift().x, 0.125) << "the displacement since the last mapping fires nothing";
    EXPECT_EQ(displacements.count, 2);
    IntrinsicCall("b_color").Of(ball).SetInt(4);
    EXPECT_EQ(IntrinsicCall("b_color").Of(ball).Integer(), 4);
    // Comes from the colour alone, as none of the displacement writes above reach this notifier.
    EXPECT_EQ(balls.count, 1);
}

TEST_F(BallIntrinsicTest, FixitiesStoreFlags) {
    IntrinsicCall("b_zfix").Of(ball).SetInt(1);
    EXPECT_EQ(ball->VelocityFixed()[2], 1);
    IntrinsicCall("b_vrfix").Of(ball).Int(1).SetInt(-5);
    EXPECT_EQ(ball->SpinFixed()[0], 1) << "any integer but 0 is a set flag";
    // b_rxfix and index 1 of b_vrfix show the same flag, so the -5 stored above reads back as 1.
    EXPECT_EQ(IntrinsicCall("b_rxfix").Of(ball).Integer(), 1);
    IntrinsicCall("b_vfix").Of(ball).Int(3).SetInt(0);
    EXPECT_EQ(IntrinsicCall("b_zfix").Of(ball).Integer(), 0);
}

TEST_F(BallIntrinsicTest, ContactPropertiesRefreshTheContactsOfTheBall) {
    Ball *other = MakeBall(2, 2, 3, 8);
    ball->kn = other->kn = 1e6;
    Contact *contact = Contact::Link(*ball, *other);
    contact->UpdateProperties();
    // The two stiffnesses act in series: 1e6 * 1e6 / 2e6 = 5e5. After the other ball gets 3e6 it
    // is 3e12 / 4e6 = 7.5e5.
    EXPECT_EQ(contact->Kn(), 5e5);
    IntrinsicCall("b_kn").Of(other).Set(3e6);
    EXPECT_EQ(contact->Kn(), 7.5e5);
    // Written to the field directly, which leaves the contact as it was; the assignment on the
    // other ball then refreshes it, and the smaller of 0.5 and 0.25 is expected.
    ball->friction = 0.5;
    IntrinsicCall("b_fric").Of(other).Set(0.25);
    EXPECT_EQ(contact->Friction(), 0.25);
}

TEST_F(BallIntrinsicTest, ExtraValuesCountFromOne) {
    BallList::Instance().SetExtraCount(2);
    IntrinsicCall("b_extra").Of(ball).Int(2).Set(1.5);
    // Script index 2 is element 1 here, so with two values both 3 and 0 are out of range.
    EXPECT_EQ(ball->ExtraValues().At(1).GetFloat(), 1.5);
    EXPECT_EQ(IntrinsicCall("b_extra").Of(ball).Int(2).Real(), 1.5);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_extra").Of(ball).Int(3).Get(); }),
              "Extra array index too large");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_extra").Of(ball).Int(0).Set(1.0); }),
              "Extra array index too large");
    IntrinsicCall set("b_ex");
    // Set and SetInt pass numbers, so text goes straight into the request before Assign.
    set.Of(ball).request.value.SetText("tag");
    set.Assign();
    EXPECT_EQ(std::string(IntrinsicCall("b_ex").Of(ball).Get().ToString().Text()), "tag");
}

TEST_F(BallIntrinsicTest, StressFillsAThreeByThreeArray) {
    // At the origin the contact points are themselves the arms from the ball's centre.
    ball->Position() = Vector3D();
    Contact *x = Contact::Link(*ball, *MakeBall(1, 0, 0, 8));
    x->Point() = Vector3D(0.5, 0, 0);
    x->NormalForce() = 10;
    Contact *y = Contact::Link(*ball, *MakeBall(0, 1, 0, 9));
    y->Point() = Vector3D(0, 0.5, 0);
    y->NormalForce() = 4;
    y->ShearForce() = Vector3D(2, 0, 0);
    // Four columns, to show that an array larger than three by three is accepted.
    ArraySymbol sigma({3, 4});
    IntrinsicCall call("b_stress");
    call.Of(ball);
    sigma.PassTo(call);
    EXPECT_EQ(call.Integer(), 1);
    const double f = 0.5 / (4.0 / 3.0 * M_PI * 0.125);
    // Rows follow the arm and columns the force: the y contact's shear of 2 along x lands in row
    // 1, column 0, and its mirror entry stays 0. With f about 0.955 the first entry is about
    // -9.55.
    const double expected[3][3] = {{-10 * f, 0, 0}, {-2 * f, -4 * f, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(sigma.At(i, j), expected[i][j], 1e-12) << i << "," << j;
}

TEST_F(BallIntrinsicTest, StressNeedsATwoDimensionalArrayOfThreeByThree) {
    struct Case {
        std::initializer_list<int32_t> sizes;
        const char *error;
    };
    // Nine elements are not enough by themselves: one or three dimensions are refused before size
    // matters, and with two dimensions each must reach 3.
    for (const Case &c : {Case{{9}, "Bad array dimension"}, Case{{3, 3, 1}, "Bad array dimension"},
                          Case{{2, 3}, "Array not large enough for operation"},
                          Case{{3, 2}, "Array not large enough for operation"}}) {
        ArraySymbol array(c.sizes);
        IntrinsicCall call("b_stress");
        call.Of(ball);
        array.PassTo(call);
        EXPECT_EQ(ErrorOf([&] { call.Get(); }), c.error);
    }
}

TEST_F(BallIntrinsicTest, ThermalValuesNeedAThermalModel) {
    EXPECT_EQ(IntrinsicCall("b_thtemp").Of(ball).Real(), 0.0);
    // Without a thermal model the assignment raises no error and stores nothing, as the later read
    // of 0 shows.
    IntrinsicCall("b_thtemp").Of(ball).Set(300.0);
    ThermalModel thermal;
    // Made while the model exists, which is what gives it thermal data; the ball from SetUp came
    // too early.
    Ball *warm = MakeBall(4, 0, 0, 8);
    ASSERT_NE(warm->thermal, nullptr);
    IntrinsicCall("b_thtemp").Of(warm).Set(300.0);
    IntrinsicCall("b_thdeltemp").Of(warm).Set(10.0);
    IntrinsicCall("b_thexp").Of(warm).Set(1e-3);
    EXPECT_EQ(IntrinsicCall("b_thtemp").Of(warm).Real(), 300.0);
    EXPECT_EQ(IntrinsicCall("b_thtemp").Of(ball).Real(), 0.0)
        << "a ball made before the model has no reservoir";
    EXPECT_EQ(IntrinsicCall("th_applydeltemp").Integer(), 0);
    EXPECT_EQ(warm->thermal->temperature, 310.0);
    // The increment of 10 times the expansion of 1e-3 is 0.01, so the radius grows from 0.5 to
    // 0.505.
    EXPECT_DOUBLE_EQ(warm->Radius(), 0.5 * 1.01);
    EXPECT_EQ(IntrinsicCall("b_thdeltemp").Of(warm).Real(), 10.0) << "the pending increment keeps its value";
}
