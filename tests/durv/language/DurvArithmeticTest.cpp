/*
 * Calls DurvArithmetic and DurvCompare directly on hand-built values, so no function is compiled.
 * Two tables of numbers go through Compute, which turns a thrown error into its text, so that
 * result rows and error rows take the same path. The later tests build their strings, pointers and
 * memory block themselves and read ErrorText() after a throw to tell one failure from another.
 */
#include "durv/language/DurvArithmetic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvMemoryBlock.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvValue.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

enum Op {
    Pow = DurvStatement::Power,
    Div = DurvStatement::Divide,
    Mul = DurvStatement::Multiply,
    Sub = DurvStatement::Subtract,
    Add = DurvStatement::Add
};

// Integers are held as a double too, which is exact for the whole int32_t range, so INT_MIN and
// INT_MAX survive and one comparison serves both types. isFloat is what keeps 2 apart from 2.0.
struct Number {
    bool isFloat;
    double v;
};
Number I(int32_t v) { return {false, double(v)}; }
Number F(double v) { return {true, v}; }

void Set(DurvValue &value, Number n) {
    if (n.isFloat)
        value.SetFloat(n.v);
    else
        value.SetInt(int32_t(n.v));
}

// The result as a number, or the error text.
std::string Compute(int op, Number a, Number b, Number *out) {
    DurvValue x, y, r;
    Set(x, a);
    Set(y, b);
    try {
        DurvArithmetic(op, x, y, r);
    } catch (const TVRExcept &) {
        // This return leaves *out untouched, so callers hand in a zeroed Number.
        return ErrorText();
    }
    *out = {r.type == DurvValue::TypeFloat, r.type == DurvValue::TypeFloat ? r.payload.f : r.payload.i};
    return "";
}

} // namespace

// Integer results wrap at 32 bits: 65536 * 65536 is 2^32, which leaves 0. 3 to the INT_MAX gives
// -1431655765 because 3^(2^31) wraps to 1, and -1431655765 * 3 is -4294967295, which wraps to 1 as
// well. Division drops the fraction toward zero, so -7 / 2 is -3.
TEST(DurvArithmeticTest, NumbersFollowTheTable) {
    // Power has its own edge rows: an integer 0 to the 0 is 0 while 5 to the 0 is 1, 2 to the -1
    // is 0 in integers but 0.5 with a float base, and a zero base gives 0 even for a negative
    // exponent.
    const struct {
        int op;
        Number a, b, expected;
    } cases[] = {
        {Div, I(7), I(2), I(3)},
        {Div, I(-7), I(2), I(-3)},
        {Div, F(7.0), I(2), F(3.5)},
        {Div, I(INT_MIN), I(-1), I(INT_MIN)},
        {Add, I(INT_MAX), I(1), I(INT_MIN)},
        {Sub, I(INT_MIN), I(1), I(INT_MAX)},
        {Mul, I(65536), I(65536), I(0)},
        {Add, I(1), F(0.5), F(1.5)},
        {Pow, I(2), I(10), I(1024)},
        {Pow, I(2), I(-1), I(0)},
        {Pow, I(0), I(0), I(0)},
        {Pow, I(5), I(0), I(1)},
        {Pow, I(-3), I(3), I(-27)},
        {Pow, I(3), I(INT_MAX), I(-1431655765)},
        {Pow, I(2), I(32), I(0)},
        {Pow, F(2.0), I(-1), F(0.5)},
        {Pow, F(2.0), I(0), F(1.0)},
        {Pow, F(-2.0), I(3), F(-8.0)},
        {Pow, F(0.0), I(-2), F(0.0)},
        {Pow, I(0), F(-0.5), F(0.0)},
        {Pow, F(4.0), F(0.5), F(2.0)},
        {Pow, I(4), F(0.5), F(2.0)},
        {Pow, F(10.0), I(1000), F(INFINITY)},
        {Pow, F(-10.0), I(INT_MAX), F(-INFINITY)},
        {Pow, F(0.5), I(INT_MAX), F(0.0)},
    };
    for (const auto &c : cases) {
        Number r{};
        EXPECT_EQ(Compute(c.op, c.a, c.b, &r), "") << c.op << " " << c.a.v << " " << c.b.v;
        EXPECT_EQ(r.isFloat, c.expected.isFloat) << c.op << " " << c.a.v << " " << c.b.v;
        EXPECT_EQ(r.v, c.expected.v) << c.op << " " << c.a.v << " " << c.b.v;
    }
}

// For a negative base the type of the exponent decides, not its value: -8 to the 2.0 is refused,
// while the table above accepts -2.0 to the integer 3.
TEST(DurvArithmeticTest, ErrorsFollowTheTable) {
    const struct {
        int op;
        Number a, b;
        const char *error;
    } cases[] = {
        {Div, I(1), I(0), "Trying to divide by zero"},
        {Div, F(1.0), F(0.0), "Trying to divide by zero"},
        {Div, I(1), F(0.0), "Trying to divide by zero"},
        {Pow, F(-8.0), F(0.5), "Cannot raise neg. number to real power"},
        {Pow, I(-8), F(2.0), "Cannot raise neg. number to real power"},
    };
    for (const auto &c : cases) {
        Number r{};
        EXPECT_EQ(Compute(c.op, c.a, c.b, &r), c.error) << c.op << " " << c.a.v << " " << c.b.v;
    }
}

TEST(DurvArithmeticTest, StringsConcatenateAndOtherwiseNeedEquality) {
    DurvValue a, b, r;
    a.SetText("ab");
    b.SetText("cd");
    DurvArithmetic(Add, a, b, r);
    EXPECT_STREQ(r.Text().Text(), "abcd");
    EXPECT_THROW(DurvArithmetic(Sub, a, b, r), DurvExcept);
    EXPECT_EQ(ErrorText(), "Bad type conversion");

    // The texts differ only in case and still count as equal.
    b.SetText("AB");
    EXPECT_TRUE(DurvCompare(DurvStatement::IfEqual, a, b));
    EXPECT_FALSE(DurvCompare(DurvStatement::IfDifferent, a, b));
    EXPECT_THROW(DurvCompare(DurvStatement::IfLess, a, b), DurvExcept);
    EXPECT_EQ(ErrorText(), "Pointers can only be compared with = or #");
}

TEST(DurvArithmeticTest, ComparisonsOfNumbersAndPointers) {
    DurvValue one, half, p, q;
    one.SetInt(1);
    half.SetFloat(0.5);
    EXPECT_TRUE(DurvCompare(DurvStatement::IfGreater, one, half));
    EXPECT_TRUE(DurvCompare(DurvStatement::IfGreaterOrEqual, one, one));
    EXPECT_FALSE(DurvCompare(DurvStatement::IfLess, one, half));
    EXPECT_TRUE(DurvCompare(DurvStatement::Always, one, half));

    int object = 0;
    p.SetPointer(static_cast<void *>(&object), 100);
    q.SetPointer(static_cast<void *>(&object), 100);
    EXPECT_TRUE(DurvCompare(DurvStatement::IfEqual, p, q));
    // Same address and kind, but a different extra makes a different pointer.
    q.extra = 1;
    EXPECT_TRUE(DurvCompare(DurvStatement::IfDifferent, p, q));
    EXPECT_THROW(DurvCompare(DurvStatement::IfLess, p, q), DurvExcept);
    EXPECT_EQ(ErrorText(), "Pointers can only be compared with = or #");
    DurvValue zero;
    EXPECT_THROW(DurvCompare(DurvStatement::IfEqual, p, zero), DurvExcept);
    EXPECT_EQ(ErrorText(), "Bad type conversion");
}

TEST(DurvArithmeticTest, MemoryPointersStepInsideTheirLiveBlock) {
    DurvMemoryBlockList &blocks = TheDurvState().memoryBlocks;
    auto *block = new DurvMemoryBlock(3);
    blocks.Append(block);
    DurvValue p, step, r;
    p.SetPointer(static_cast<void *>(block->Values()), DurvValue::KindMemory);
    // link and generation name the block the pointer belongs to; the sum must carry the link
    // along.
    p.link = block;
    p.generation = block->Generation();
    step.SetInt(2);
    DurvArithmetic(Add, p, step, r);
    EXPECT_EQ(r.payload.pointer, block->Values() + 2);
    EXPECT_EQ(r.kind, DurvValue::KindMemory);
    EXPECT_EQ(r.link, block);
    // Three values allow offsets 0 to 2, so 3 is one too far. The operands are swapped here: a
    // number plus a pointer is range-checked as well.
    step.SetInt(3);
    EXPECT_THROW(DurvArithmetic(Add, step, p, r), DurvExcept);
    EXPECT_EQ(ErrorText(), "Memory pointer moved out of valid range");
    // A copy of a pointer into a released block is refused without touching the block.
    delete blocks.Remove(block);
    // One step would fit a live block of three, so this failure comes from the release alone.
    step.SetInt(1);
    EXPECT_THROW(DurvArithmetic(Add, p, step, r), DurvExcept);
    EXPECT_EQ(ErrorText(), "Memory pointer moved out of valid range");
    int object = 0;
    p.SetPointer(static_cast<void *>(&object), 100);
    EXPECT_THROW(DurvArithmetic(Add, p, step, r), DurvExcept);
    EXPECT_EQ(ErrorText(), "Pointer arithmetic on memory pointers only");
}
