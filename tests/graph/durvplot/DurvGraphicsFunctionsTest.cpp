/*
 * Checks the set of DURV graphics functions, first as entries in the intrinsic registry and then
 * as calls. Building the set registers its functions in order of their ids, and calling one
 * forwards its id to the current DurvGraphicsTarget if there is one. The registry and the current
 * target are both global, so each test works inside its own registry scope and the second clears
 * the target again.
 */
#include "graph/durvplot/DurvGraphicsFunctions.h"

#include "kernel/core/Message.h"
#include "tests/durv/TestIntrinsics.h"
#include "tests/graph/durvplot/DurvPlotTestKit.h"

namespace {

struct Expected {
    const char *name;
    std::int32_t id;
    std::uint8_t arguments;
    const char *kinds;
};

// The expected entries in registration order, so that entry n is compared with registry position
// n. The length of kinds may be shorter than the argument count: the style functions take one
// argument but have an empty kinds text.
constexpr Expected Table[] = {
    {"set_color", 200, 1, ""},     {"set_line_width", 201, 1, ""},    {"set_dash_pattern", 202, 1, ""},
    {"draw_line", 203, 2, "aa"},   {"draw_rect", 204, 2, "aa"},       {"draw_poly", 205, 3, "avv"},
    {"draw_circle", 206, 2, "av"}, {"fill_rect", 207, 2, "aa"},       {"fill_poly", 208, 2, "av"},
    {"fill_circle", 209, 2, "av"}, {"draw_string", 210, 2, "av"},     {"move_to", 211, 1, "a"},
    {"line_to", 212, 1, "a"},      {"set_font", 213, 1, ""},          {"draw_cone", 214, 4, "aavv"},
    {"draw_sphere", 215, 2, "av"}, {"draw_ori_circle", 216, 3, "aav"}};

struct RecordingTarget : DurvGraphicsTarget {
    void GraphicsCall(int32_t id, IntrinsicRequest &) override { ids.push_back(id); }
    std::vector<std::int32_t> ids;
};

} // namespace

TEST(DurvGraphicsFunctionsTest, SeventeenReadOnlyFunctionsInIdOrder) {
    ScopedRegistry scope;
    const auto functions = MakeDurvGraphicsFunctions();
    ASSERT_EQ(scope.registry.Count(), 17);
    for (std::int32_t n = 0; n < 17; ++n) {
        const DurvIntrinsic &f = *scope.registry.At(n);
        EXPECT_STREQ(f.name.Text(), Table[n].name);
        EXPECT_STREQ(f.name.Category(), "DURV Graphics Functions");
        EXPECT_EQ(f.id, Table[n].id);
        EXPECT_EQ(f.argumentCount, Table[n].arguments);
        EXPECT_STREQ(f.argumentKinds.Text(), Table[n].kinds);
        EXPECT_EQ(f.readOnly, 1);
        EXPECT_EQ(f.dimension, 0);
    }
}

TEST(DurvGraphicsFunctionsTest, CallsReachOnlyTheItemThatIsDrawing) {
    ScopedRegistry scope;
    const auto functions = MakeDurvGraphicsFunctions();
    GraphicsCall call;
    call.request.operation = IntrinsicRequest::Get;
    call.request.index = 3;
    EXPECT_TRUE(CallIntrinsic(&call.request));
    EXPECT_EQ(call.request.value.type, DurvValue::TypeInt);
    // With no item drawing, the call still succeeds and answers the integer 0.
    EXPECT_EQ(call.request.value.payload.i, 0);
    RecordingTarget target;
    DurvGraphicsTarget::SetCurrent(&target);
    CallIntrinsic(&call.request);
    // The request picks a function by its registry position, so 3 reaches id 203 and 16 reaches id
    // 216.
    call.request.index = 16;
    CallIntrinsic(&call.request);
    // The target is a local object, so it is detached before it goes out of scope. The call after
    // this must add nothing to its ids.
    DurvGraphicsTarget::SetCurrent(nullptr);
    CallIntrinsic(&call.request);
    EXPECT_EQ(target.ids, (std::vector<std::int32_t>{203, 216}));
}
