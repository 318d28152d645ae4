/*
 * Calls the m_ and measure intrinsics by name on a sphere and compares their results with the
 * sphere's own fields. The fixture makes a sphere of radius 2 for each test, and Call passes it as
 * the first argument, so arguments chained onto a Call come second.
 */
#include "model/measures/MeasureIntrinsic.h"

#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "tests/model/IntrinsicCall.h"

#include <gtest/gtest.h>

namespace {

class MeasureIntrinsicTest : public IntrinsicFixture {
protected:
    void SetUp() override {
        IntrinsicFixture::SetUp();
        sphere = new MeasureSphere(1);
        sphere->radius = 2.0;
    }

    MeasureSphere *sphere = nullptr;
};

// A call whose first argument is the sphere.
struct Call : IntrinsicCall {
    Call(const char *name, MeasureSphere *sphere) : IntrinsicCall(name) { Pointer(sphere, MeasureKind); }
};

} // namespace

// A unit ball at the centre of a sphere of radius 2 fills an eighth of it.
TEST_F(MeasureIntrinsicTest, PorosityIsComputedOnTheReadAndFollowsAMovedSphere) {
    LoneBall({0, 0, 0}, 1, 1);
    EXPECT_DOUBLE_EQ(Call("m_poros", sphere).Real(), 0.875);
    // The ball is now 10 away from the centre, beyond the radius sum of 3, so nothing is filled
    // and porosity must be 1. Reading 0.875 again would mean that the assignment had left the
    // cached value valid.
    Call("m_x", sphere).Set(10);
    EXPECT_EQ(Call("m_vpos", sphere).Int(1).Real(), 10.0);
    EXPECT_DOUBLE_EQ(Call("m_poros", sphere).Real(), 1.0);
    EXPECT_EQ(Call("m_coord", sphere).Real(), 0.0);
}

TEST_F(MeasureIntrinsicTest, TensorsReadTheStoredValuesWithoutComputing) {
    EXPECT_EQ(Call("m_s11", sphere).Real(), 0.0);
    sphere->stress[0][2] = 4;
    sphere->stress[2][0] = 5;
    sphere->strainRate[2][1] = 6;
    // The digits are row and column counted from 1, so m_s13 reads stress[0][2]. Mirrored entries
    // hold different values to expose a swapped row and column.
    EXPECT_EQ(Call("m_s13", sphere).Real(), 4.0);
    EXPECT_EQ(Call("m_s31", sphere).Real(), 5.0);
    EXPECT_EQ(Call("m_ed32", sphere).Real(), 6.0);
    EXPECT_EQ(Call("m_ed23", sphere).Real(), 0.0);
}

TEST_F(MeasureIntrinsicTest, MeasureCodesAndTheirRange) {
    LoneBall({0, 0, 0}, 1, 1);
    EXPECT_EQ(Call("measure", sphere).Int(3).Integer(), 0);
    EXPECT_EQ(sphere->porosityStamp, MeasureSphere::NoStamp);
    // Code 3 left porosity uncomputed, while code 4 fills in both porosity and stress.
    EXPECT_EQ(Call("measure", sphere).Int(4).Integer(), 0);
    EXPECT_DOUBLE_EQ(sphere->porosity, 0.875);
    EXPECT_NE(sphere->stressStamp, MeasureSphere::NoStamp);
    for (int32_t code : {0, 6})
        EXPECT_EQ(ErrorOf([&] { Call("measure", sphere).Int(code).Get(); }), "Integer out of range") << code;
}

TEST_F(MeasureIntrinsicTest, IdentityListAndStaleSpheres) {
    // Nothing here adds the sphere to the list, yet m_next finds it after the first: construction
    // with an id links it.
    MeasureSphere *second = new MeasureSphere(2);
    EXPECT_EQ(Call("m_id", second).Integer(), 2);
    EXPECT_EQ(Call("m_next", sphere).Address(MeasureKind), second);
    EXPECT_EQ(Call("m_next", second).Address(0), nullptr);
    Call("m_rad", second).Set(3);
    EXPECT_EQ(second->radius, 3.0);
    // Remove unlinks the sphere and the caller deletes it. The old address is then refused as an
    // argument.
    delete MeasureList::Instance().Remove(second);
    EXPECT_EQ(ErrorOf([&] { Call("m_rad", second).Real(); }), "Bad argument 1 to function m_rad");
}
