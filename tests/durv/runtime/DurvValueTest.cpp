/*
 * Checks DurvValue in memory, from setting and converting to printing and copying, and then
 * ExtraArray, the row of values that an object carries. A conversion raises an error when type,
 * kind or range does not fit. Copying differs by type: text is duplicated, while an array is
 * shared by address, so both holders must let go of a borrowed one. Resizing the extras of a whole
 * list is all or nothing.
 */
#include "durv/runtime/DurvValue.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <sstream>

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvState.h"
#include "kernel/core/String.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

// Copies the text, so a comparison does not depend on a temporary String still being alive.
std::string Str(const String &s) { return s.Text(); }

} // namespace

TEST(DurvValueTest, FreshValueIsIntegerZero) {
    DurvValue v;
    EXPECT_EQ(v.kind, 0);
    EXPECT_EQ(v.type, DurvValue::TypeInt);
    EXPECT_EQ(v.payload.i, 0);
    EXPECT_EQ(v.extra, 0);
}

TEST(DurvValueTest, IntegerConversions) {
    DurvValue v;
    v.SetFloat(-2.7);
    // The fraction is cut towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(v.GetIntInRange(-2000000000, 2000000000), -2);
    v.SetFloat(3e9);
    EXPECT_EQ(Raised([&] { v.GetIntInRange(-2000000000, 2000000000); }), "Integer out of range");
    EXPECT_EQ(v.type, DurvValue::TypeFloat) << "a failed conversion leaves the value";
    v.SetInt(7);
    // Both bounds are inclusive: 7 fits 0 to 7 but not 0 to 6.
    EXPECT_EQ(v.GetIntInRange(0, 7), 7);
    EXPECT_EQ(Raised([&] { v.GetIntInRange(0, 6); }), "Integer out of range");
    // Text is not parsed, even when it is all digits.
    v.SetText("12");
    EXPECT_EQ(Raised([&] { v.GetIntInRange(0, 100); }), "Bad integer conversion");
    EXPECT_EQ(Raised([&] { v.GetFloat(); }), "Bad floating point conversion");
    v.SetInt(3);
    EXPECT_DOUBLE_EQ(v.GetFloat(), 3.0);
}

TEST(DurvValueTest, PointerConversions) {
    int object = 0;
    DurvValue v;
    v.extra = 9;
    v.SetPointer(static_cast<void *>(&object), 101);
    EXPECT_EQ(v.extra, 9) << "SetPointer keeps extra";
    EXPECT_EQ(Raised([&] { v.GetPointer(100); }), "Bad pointer conversion");
    // Asking for kind 0 accepts a pointer of another kind, here 101, but it still needs a pointer:
    // the integer 1 below is refused.
    EXPECT_EQ(v.GetPointer(0), &object);
    EXPECT_EQ(v.GetPointer(101), &object);
    v.SetPointer(static_cast<void *>(nullptr), 101);
    EXPECT_EQ(v.kind, 0) << "null takes kind 0";
    v.SetInt(1);
    EXPECT_EQ(Raised([&] { v.GetPointer(0); }), "Bad pointer conversion");
}

TEST(DurvValueTest, EndMarkerIsStoredAsNull) {
    // The smallest type with IsNode(), the question that tells a list's end marker from an
    // element.
    struct Node {
        bool marker;
        bool IsNode() const { return !marker; }
    };
    Node listed{false}, end{true};
    DurvValue v;
    v.extra = 4;
    v.SetPointer(&listed, 100);
    EXPECT_EQ(v.payload.pointer, &listed);
    EXPECT_EQ(v.kind, 100);
    v.SetPointer(&end, 100);
    EXPECT_EQ(v.type, DurvValue::TypePointer);
    EXPECT_EQ(v.payload.pointer, nullptr);
    EXPECT_EQ(v.kind, 0);
    EXPECT_EQ(v.extra, 4);
}

TEST(DurvValueTest, ToStringForms) {
    DurvValue v;
    v.SetInt(-42);
    EXPECT_EQ(Str(v.ToString()), "-42");
    v.SetFloat(1.5);
    // Floats get eleven decimals in exponent form; the pointers further down are bare hex digits
    // without 0x. Their addresses are made up and only printed, not followed.
    EXPECT_EQ(Str(v.ToString()), "1.50000000000e+00");
    v.SetFloat(-0.25);
    EXPECT_EQ(Str(v.ToString()), "-2.50000000000e-01");
    v.SetText("abc");
    EXPECT_EQ(Str(v.ToString()), "abc");
    v.SetPointer(reinterpret_cast<void *>(uintptr_t(0xbeef0)), 100);
    EXPECT_EQ(Str(v.ToString()), "beef0");
    v.SetPointer(static_cast<void *>(nullptr), 100);
    EXPECT_EQ(Str(v.ToString()), "0");
}

TEST(DurvValueTest, ToFormattedStringForms) {
    DurvValue v;
    v.SetInt(42);
    // For numbers the arguments are decimals and width, so 42 gets three blanks to fill 5. For a
    // pointer the second is the number base: 255 in base 2 is eight ones.
    EXPECT_EQ(Str(v.ToFormattedString(0, 5)), "   42");
    v.SetFloat(1.5);
    EXPECT_EQ(Str(v.ToFormattedString(2, 10)), "  1.50e+00");
    // Zero decimals means the default of six, not none.
    EXPECT_EQ(Str(v.ToFormattedString(0, 0)), "1.500000e+00");
    v.SetPointer(reinterpret_cast<void *>(uintptr_t(255)), 100);
    EXPECT_EQ(Str(v.ToFormattedString(0, 2)), "11111111");
    EXPECT_EQ(Str(v.ToFormattedString(0, 10)), "255");
    EXPECT_EQ(Str(v.ToFormattedString(0, 40)), "ff") << "a base outside 2..36 is 16";
    v.SetInt(0);
    v.type = DurvValue::TypeKeyword;
    EXPECT_EQ(Raised([&] { v.ToFormattedString(0, 0); }), "Bad string conversion");
    EXPECT_EQ(Raised([&] { v.ToString(); }), "Bad string conversion");
}

TEST(DurvValueTest, PrintForms) {
    // The hook is global, so the old function is kept and put back once the pointer has been
    // printed.
    const char *(*previous)(int32_t) = TheDurvHooks().objectTypeName;
    TheDurvHooks().objectTypeName = [](int32_t kind) { return kind == 100 ? "Ball" : ""; };
    std::ostringstream out;
    DurvValue v;
    v.SetPointer(reinterpret_cast<void *>(uintptr_t(0x1234)), 100);
    v.Print(out);
    EXPECT_EQ(out.str(), "1234(Ball pointer)\n");
    TheDurvHooks().objectTypeName = previous;

    const int32_t sizes[] = {2, 3};
    DurvArray array(2, sizes);
    DurvValue a;
    a.type = DurvValue::TypeArray;
    a.payload.array = &array;
    std::ostringstream arrayOut;
    a.Print(arrayOut);
    EXPECT_EQ(arrayOut.str(), " Array Dim (2,3)");
    a.SetInt(0);

    std::ostringstream other;
    v.SetInt(0);
    v.type = DurvValue::TypeKeyword;
    v.Print(other);
    // Print writes a word for a type it has no form for, where ToString raises an error.
    EXPECT_EQ(other.str(), "Unknown");
}

TEST(DurvValueTest, StringCopyIsUnaffectedBySource) {
    DurvValue source, copy;
    source.SetText("abc");
    copy.Assign(source);
    source.SetText("xyz");
    EXPECT_EQ(Str(copy.ToString()), "abc");
    EXPECT_NE(copy.payload.string, source.payload.string);
}

TEST(DurvValueTest, AssignSharesArrayRecordAndCarriesExtra) {
    const int32_t sizes[] = {3};
    DurvArray array(1, sizes);
    DurvValue holder, copy;
    holder.type = DurvValue::TypeArray;
    holder.payload.array = &array;
    copy.Assign(holder);
    EXPECT_EQ(copy.payload.array, &array);
    DurvValue p, q;
    int x = 0;
    p.SetPointer(static_cast<void *>(&x), DurvValue::KindMemory);
    p.extra = 5;
    p.link = &x;
    q.Assign(p);
    EXPECT_EQ(q.kind, DurvValue::KindMemory);
    EXPECT_EQ(q.extra, 5);
    EXPECT_EQ(q.link, &x);
    holder.SetInt(0);
    copy.SetInt(0);
}

TEST(ExtraArrayTest, ResizeKeepsLeadingValues) {
    ExtraArray extras(3);
    for (int i = 0; i < 3; ++i)
        extras.At(i).SetInt(i + 10);
    extras.At(2).SetText("two");
    extras.Resize(5);
    ASSERT_EQ(extras.Count(), 5);
    EXPECT_EQ(extras.At(0).payload.i, 10);
    EXPECT_EQ(Str(extras.At(2).ToString()), "two");
    EXPECT_EQ(extras.At(3).type, DurvValue::TypeInt);
    EXPECT_EQ(extras.At(4).payload.i, 0);
    try {
        // Index 5 is the first one past five values. The DurvExcept handler has to stand first,
        // since the TVRExcept one would also catch it.
        extras.At(5);
        FAIL();
    } catch (const DurvExcept &) {
        FAIL() << "a plain TVRExcept is expected";
    } catch (const TVRExcept &) {
        EXPECT_EQ(ErrorText(), "Extra array index too large");
    }
    EXPECT_THROW(extras.At(-1), TVRExcept);
    extras.Resize(0);
    EXPECT_EQ(extras.Count(), 0);
}

namespace {

// Four objects' extra values, walked as a model list walks its objects.
struct FourObjects {
    // A pointer, so that the const ForEach can still hand out arrays that may be changed.
    std::array<ExtraArray, 4> *arrays;
    template <class Action> void ForEach(const Action &action) const {
        for (ExtraArray &extras : *arrays)
            action(extras);
    }
};

} // namespace

// Memory that runs out at the third of four objects: every object keeps its count and its values, and
// a smaller count is then taken by all.
TEST(ExtraArrayTest, AListIsResizedAllOrNothing) {
    std::array<ExtraArray, 4> arrays;
    for (ExtraArray &extras : arrays) {
        extras.Resize(2);
        extras.At(1).SetText("kept");
    }
    const FourObjects list{&arrays};
    int grown = 0;
    const auto resize = [&](ExtraArray &extras, int32_t n) {
        // Only growing is counted, so the first two growing calls succeed and the third throws
        // before it resizes. A call that goes back to 2 is not growth and does not throw here.
        if (n > extras.Count() && ++grown == 3)
            throw std::bad_alloc();
        extras.Resize(n);
    };
    EXPECT_THROW(ResizeListExtras(list, 2, 1000, resize), std::bad_alloc);
    for (ExtraArray &extras : arrays) {
        ASSERT_EQ(extras.Count(), 2);
        EXPECT_EQ(Str(extras.At(1).ToString()), "kept");
    }
    // `grown` is already 3, but a smaller count does not touch it.
    ResizeListExtras(list, 2, 1, resize);
    for (const ExtraArray &extras : arrays)
        EXPECT_EQ(extras.Count(), 1);
}

TEST(DurvValueTest, ListEndMarkerIsStoredAsNull) {
    DurvCodeList list;
    DurvValue v;
    // The list is empty, so what Head() gives is the end marker and not a statement.
    v.SetPointer(list.Head(), 100);
    EXPECT_EQ(v.type, DurvValue::TypePointer);
    EXPECT_EQ(v.payload.pointer, nullptr);
    EXPECT_EQ(v.kind, 0);
}
