/*
 * Drives CallIntrinsic, the single entry to the built-in functions, with a request that carries
 * the operation and an index or name in, and the answer back out. Intrinsics register themselves
 * when constructed, so a test that needs them first makes a ScopedRegistry, and their indices then
 * follow the order of construction from 0. A request that cannot be served answers false, whereas
 * using an intrinsic of another model dimension raises an error. Case sensitivity, hooks and
 * program identity are global, so tests that change them put them back.
 */
#include "durv/runtime/DurvIntrinsic.h"

#include <gtest/gtest.h>

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "kernel/app/ProgramIdentity.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

// Fills the request's inputs for one call; the status is set to show that the call clears it.
IntrinsicRequest &Prepare(IntrinsicRequest &r, int32_t operation, int32_t index = 0,
                          const char *name = nullptr) {
    r.operation = operation;
    r.index = index;
    r.name = name;
    r.status = 77;
    return r;
}

// A model dimension for the life of a test; the program identity goes back to three dimensions.
class ScopedDimension {
public:
    explicit ScopedDimension(int32_t d) { SetProgramIdentity(d, 0, "Test"); }
    ~ScopedDimension() { SetProgramIdentity(3, 0, "Three"); }
};

} // namespace

TEST(DurvIntrinsicTest, LookupFollowsCaseSensitivity) {
    ScopedRegistry scope;
    TestIntrinsic absFunction("abs", 1);
    TestIntrinsic other("abs", 2);
    IntrinsicRequest r;
    // Index 5 is a marker: seeing 0 after a hit and -1 after a miss proves that the lookup wrote
    // the index itself.
    Prepare(r, IntrinsicRequest::Lookup, 5, "ABS");
    EXPECT_TRUE(CallIntrinsic(&r));
    EXPECT_EQ(r.index, 0) << "the earlier of two equal names";
    EXPECT_EQ(r.status, 0);
    CaseSensitive = 1;
    Prepare(r, IntrinsicRequest::Lookup, 5, "ABS");
    EXPECT_FALSE(CallIntrinsic(&r));
    EXPECT_EQ(r.index, -1);
    Prepare(r, IntrinsicRequest::Lookup, 5, "abs");
    EXPECT_TRUE(CallIntrinsic(&r));
    // Later tests expect the default, and nothing else resets this global.
    CaseSensitive = 0;
}

TEST(DurvIntrinsicTest, InfoGetAndSet) {
    ScopedRegistry scope;
    TestIntrinsic plain("plain", 10);
    TestIntrinsic withArgs("twoargs", 11, 2, 0, "av", 1);
    IntrinsicRequest r;
    Prepare(r, IntrinsicRequest::Info, 1);
    EXPECT_TRUE(CallIntrinsic(&r));
    EXPECT_EQ(r.argumentCount, 2);
    EXPECT_EQ(r.readOnly, 1);
    EXPECT_STREQ(r.argumentKinds.Text(), "av");
    Prepare(r, IntrinsicRequest::Get, 1);
    EXPECT_TRUE(CallIntrinsic(&r));
    // The test intrinsic answers Get with its own id, so 11 shows that index 1 reached the second
    // one.
    EXPECT_EQ(r.value.payload.i, 11);
    Prepare(r, IntrinsicRequest::Set, 0);
    r.value.SetInt(42);
    EXPECT_TRUE(CallIntrinsic(&r));
    EXPECT_EQ(plain.lastSet, 42);
    // Two intrinsics are registered, so 2 is the first index past the end and -1 the first before
    // the start.
    for (int32_t op : {1, 2, 3}) {
        Prepare(r, op, 2);
        EXPECT_FALSE(CallIntrinsic(&r)) << "index out of range, operation " << op;
        Prepare(r, op, -1);
        EXPECT_FALSE(CallIntrinsic(&r));
    }
    // An operation number that is not known fails even with a valid index.
    Prepare(r, 9, 0);
    EXPECT_FALSE(CallIntrinsic(&r));
}

TEST(DurvIntrinsicTest, GetStartsFromIntegerZero) {
    struct Silent : DurvIntrinsic {
        Silent() : DurvIntrinsic("silent", 3, 0, 0, "", "Test Functions", 0) {}
        // Writes nothing, so whatever the request holds afterwards was put there by CallIntrinsic
        // before the call.
        void Get(IntrinsicRequest &) override {}
        void Set(IntrinsicRequest &) override {}
    };
    ScopedRegistry scope;
    Silent silent;
    IntrinsicRequest r;
    Prepare(r, IntrinsicRequest::Get, 0);
    r.value.SetText("stale");
    EXPECT_TRUE(CallIntrinsic(&r));
    EXPECT_EQ(r.value.type, DurvValue::TypeInt);
    EXPECT_EQ(r.value.payload.i, 0);
    Prepare(r, IntrinsicRequest::Get, 4);
    r.value.SetFloat(1.0);
    // Even a failed Get must not leave the old value behind, or a caller could take it for the
    // answer.
    EXPECT_FALSE(CallIntrinsic(&r));
    EXPECT_EQ(r.value.type, DurvValue::TypeInt) << "cleared before the index check";
}

TEST(DurvIntrinsicTest, OtherDimensionFailsOnlyWhenUsed) {
    ScopedRegistry scope;
    ScopedDimension dimension(2);
    // Needs three dimensions in a two-dimensional program. Finding and describing it still works;
    // only Get and Set raise the error.
    TestIntrinsic solid("b_zvel", 1001, 1, 3);
    IntrinsicRequest r;
    Prepare(r, IntrinsicRequest::Lookup, 0, "b_zvel");
    EXPECT_TRUE(CallIntrinsic(&r));
    Prepare(r, IntrinsicRequest::Info, 0);
    EXPECT_TRUE(CallIntrinsic(&r));
    for (int32_t op : {IntrinsicRequest::Get, IntrinsicRequest::Set}) {
        Prepare(r, op, 0);
        try {
            CallIntrinsic(&r);
            // Reached only when no error is raised; without it a silent success would pass.
            FAIL();
        } catch (const DurvExcept &) {
            EXPECT_EQ(ErrorText(), "Intrinsic function b_zvel not available in 2D");
        }
    }
}

TEST(DurvIntrinsicTest, IdsAndReset) {
    ScopedRegistry scope;
    // The last two share the id 200. Looking up that id gives index 1, the earlier of them.
    TestIntrinsic a("a", 100), b("b", 200), c("c", 200);
    EXPECT_EQ(IntrinsicIdAt(1), 200);
    // Index 3 is one past the end, and an id of 0 stands for "none".
    EXPECT_EQ(IntrinsicIdAt(3), 0);
    EXPECT_EQ(IntrinsicIndexOf(200), 1);
    EXPECT_EQ(IntrinsicIndexOf(300), -1);
    // The answer is the number of intrinsics reset.
    EXPECT_EQ(ResetIntrinsics(), 3);
    EXPECT_EQ(c.resets, 1);
}

TEST(DurvIntrinsicTest, UnnamedIntrinsicIsNotRegistered) {
    ScopedRegistry scope;
    TestIntrinsic hidden(nullptr, 5);
    EXPECT_EQ(scope.registry.Count(), 0);
}

TEST(DurvIntrinsicTest, NullRequestClosesTheDataFile) {
    DurvHooks saved = TheDurvHooks();
    // Static so that the hook, a lambda without captures, can reach it.
    static int closed = 0;
    TheDurvHooks().closeDataFile = [] { ++closed; };
    EXPECT_FALSE(CallIntrinsic(nullptr));
    EXPECT_EQ(closed, 1);
    TheDurvHooks() = saved;
}
