// What the ball and general intrinsics do to clumps.

#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "tests/model/IntrinsicCall.h"

#include <gtest/gtest.h>

namespace {

// The tests start from clump 4 holding a and b. The order of the AddBall calls matters: the ball
// added last heads the member chain, so b comes first and links on to a.
class ClumpIntrinsicRulesTest : public IntrinsicFixture {
protected:
    void SetUp() override {
        IntrinsicFixture::SetUp();
        a = MakeBall(0, 0, 0, 1);
        b = MakeBall(5, 0, 0, 2);
        clump = new Clump(4);
        clump->AddBall(*a);
        clump->AddBall(*b);
    }

    Ball *a = nullptr;
    Ball *b = nullptr;
    Clump *clump = nullptr;
};

} // namespace

TEST_F(ClumpIntrinsicRulesTest, BallDampingSetsTheClumpsMean) {
    IntrinsicCall("b_damp").Of(a).Set(0.1);
    // The untouched ball still has damping 0.7, so the mean is (0.1 + 0.7) / 2 = 0.4; after the
    // second assignment it is (0.1 + 0.3) / 2 = 0.2.
    EXPECT_DOUBLE_EQ(clump->damping, 0.4);
    IntrinsicCall("b_damp").Of(b).Set(0.3);
    EXPECT_DOUBLE_EQ(clump->damping, 0.2);
}

// The clump takes the flag assigned to a member's fixity: 1 holds it, 0 frees it again.
TEST_F(ClumpIntrinsicRulesTest, MemberFixitiesReachTheClump) {
    const struct {
        const char *name;
        const uint8_t *flag;
    } cases[] = {{"b_xfix", &clump->velocityFixed[0]}, {"b_yfix", &clump->velocityFixed[1]},
                 {"b_zfix", &clump->velocityFixed[2]}, {"b_rxfix", &clump->spinFixed[0]},
                 {"b_ryfix", &clump->spinFixed[1]},    {"b_rzfix", &clump->spinFixed[2]}};
    for (const auto &c : cases) {
        IntrinsicCall(c.name).Of(a).SetInt(1);
        EXPECT_EQ(*c.flag, 1) << c.name;
        IntrinsicCall(c.name).Of(a).SetInt(0);
        EXPECT_EQ(*c.flag, 0) << c.name;
    }
}

TEST_F(ClumpIntrinsicRulesTest, ClumpHeadAndLargestId) {
    // Created second but with the smaller id: the head therefore shows creation order rather than
    // id order, while max_clid still answers 4.
    Clump *later = new Clump(2);
    EXPECT_EQ(IntrinsicCall("clump_head").Address(ClumpKind), clump);
    EXPECT_EQ(IntrinsicCall("max_clid").Integer(), 4);
    EXPECT_EQ(IntrinsicCall("b_clump").Of(b).Address(ClumpKind), clump);
    EXPECT_EQ(IntrinsicCall("b_cllist").Of(b).Address(BallKind), a);
    // Deletion releases the members but leaves the balls, so b can still be asked and its b_clump
    // is a null of kind 0.
    EXPECT_TRUE(DeleteClump(4));
    EXPECT_EQ(IntrinsicCall("clump_head").Address(ClumpKind), later);
    EXPECT_EQ(IntrinsicCall("b_clump").Of(b).Address(0), nullptr);
}
