/*
 * Checks the cl_ intrinsics, which build, walk and change clumps from DURV calls. Add creates a
 * clump or extends one, and Call then reads or writes it by passing the clump as first argument.
 * Results are compared both with other intrinsics and with the Clump fields themselves. The
 * refused calls also check that the clump list is left empty.
 */
#include "model/clumps/ClumpIntrinsic.h"

#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "tests/model/IntrinsicCall.h"

#include <gtest/gtest.h>

namespace {

using ClumpIntrinsicTest = IntrinsicFixture;

// "cl_add" with the clump first (null or 0 for a new one) and the ball second.
Clump *Add(void *clump, int32_t kind, Ball *ball) {
    IntrinsicCall call("cl_add");
    call.Pointer(clump, kind).Of(ball);
    return static_cast<Clump *>(call.Address(ClumpKind));
}

// The clump goes in as argument 1, so whatever is chained on afterwards, such as a ball or a
// component index, becomes argument 2.
struct Call : IntrinsicCall {
    Call(const char *name, Clump *clump) : IntrinsicCall(name) { Pointer(clump, ClumpKind); }
};

} // namespace

TEST_F(ClumpIntrinsicTest, NewClumpsTakeConsecutiveIdsAndTheLastReleaseDeletesOne) {
    Ball *a = MakeBall(0, 0, 0, 1);
    Ball *b = MakeBall(5, 0, 0, 2);
    Ball *c = MakeBall(9, 0, 0, 3);
    Clump *first = Add(nullptr, 0, a);
    IntrinsicCall byZero("cl_add");
    // Integer 0 asks for a new clump just as the null pointer of kind 0 does above.
    byZero.Int(0).Of(b);
    Clump *second = static_cast<Clump *>(byZero.Address(ClumpKind));
    EXPECT_EQ(Call("cl_id", first).Integer(), 1);
    EXPECT_EQ(Call("cl_id", second).Integer(), 2);
    EXPECT_EQ(Add(second, ClumpKind, c), second);
    // c was added after b, so it heads the member list.
    EXPECT_EQ(Call("cl_list", second).Address(BallKind), c);
    EXPECT_EQ(IntrinsicCall("clump_head").Address(ClumpKind), first);
    EXPECT_EQ(Call("cl_next", first).Address(ClumpKind), second);

    Call release("cl_rel", first);
    release.Of(b);
    EXPECT_EQ(release.Integer(), 0) << "a ball of another clump stays where it is";
    EXPECT_EQ(b->clump, second);
    Call last("cl_rel", first);
    // a is the only member of first, so releasing it deletes the clump and second becomes the
    // head.
    last.Of(a);
    EXPECT_EQ(last.Integer(), 0);
    EXPECT_EQ(a->clump, nullptr);
    EXPECT_EQ(IntrinsicCall("clump_head").Address(ClumpKind), second);
    // The variable first now holds the address of a deleted clump, which must be reported as a bad
    // argument.
    EXPECT_EQ(ErrorOf([&] { Call("cl_id", first).Get(); }), "Bad argument 1 to function cl_id");
}

TEST_F(ClumpIntrinsicTest, AddTakesOnlyAClumpOrNothing) {
    Ball *a = MakeBall(0, 0, 0, 1);
    EXPECT_EQ(ErrorOf([&] { Add(a, BallKind, a); }), "Bad argument 1 to function cl_add");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("cl_add").Int(3).Of(a).Get(); }),
              "Bad argument 1 to function cl_add");
    EXPECT_EQ(ClumpList::Instance().First(), nullptr);
    // The null clump is acceptable, so the error comes from the null ball; it has to be raised
    // before a clump is created.
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("cl_add").Pointer(nullptr, 0).Pointer(nullptr, 0).Get(); }),
              "Bad pointer conversion");
    EXPECT_EQ(ClumpList::Instance().First(), nullptr) << "no clump without a ball";
}

TEST_F(ClumpIntrinsicTest, KinematicsByComponent) {
    Ball *a = MakeBall(1, 2, 3, 1);
    Clump *clump = Add(nullptr, 0, a);
    // Distinct from the velocity's zeros, so a velocity write that landed in the spin, or a spin
    // write that touched y, would show.
    clump->spin = Vector3D(1, 1, 1);
    EXPECT_EQ(Call("cl_vpos", clump).Int(2).Real(), 2.0);
    EXPECT_EQ(Call("cl_pos", clump).Int(3).Real(), 3.0);
    EXPECT_EQ(Call("cl_z", clump).Real(), 3.0);
    Call("cl_vvel", clump).Int(2).Set(4);
    Call("cl_xvel", clump).Set(6);
    EXPECT_EQ(clump->velocity, Vector3D(6, 4, 0));
    EXPECT_EQ(clump->spin, Vector3D(1, 1, 1));
    Call("cl_vrvel", clump).Int(3).Set(7);
    Call("cl_rxvel", clump).Set(8);
    EXPECT_EQ(clump->spin, Vector3D(8, 1, 7));
    clump->force = Vector3D(0, -9, 0);
    clump->moment = Vector3D(0, 0, 2);
    EXPECT_EQ(Call("cl_yfob", clump).Real(), -9.0);
    EXPECT_EQ(Call("cl_vmom", clump).Int(3).Real(), 2.0);
    // No extras were reserved for clumps here, so even index 1 is past the end.
    EXPECT_EQ(ErrorOf([&] { Call("cl_extra", clump).Int(1).Get(); }), "Extra array index too large");
}
