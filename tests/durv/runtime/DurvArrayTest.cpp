/*
 * Checks how an array maps several indices onto one run of values, how its contents are turned
 * into points, and which sizes it refuses. Conversion failures are compared by their text through
 * Raised, size failures by exception type. An array is reached from a value only through a symbol,
 * so one test replaces the global hook that answers a symbol's value and restores the hooks at its
 * end.
 */
#include "durv/runtime/DurvArray.h"

#include <gtest/gtest.h>

#include <chrono>

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "tests/durv/DurvTestSupport.h"

TEST(DurvArrayTest, FirstIndexVariesFastest) {
    const int32_t sizes[] = {3, 2};
    DurvArray a(2, sizes);
    EXPECT_EQ(a.ElementCount(), 6);
    // With sizes 3 and 2, the index pair (2, 1) lies at 2 + 1 * 3 = 5, the last of the six values.
    const int32_t at[] = {2, 1};
    EXPECT_EQ(&a.ElementAt(2, at), &a.Element(5));
    const int32_t first[] = {1, 0};
    EXPECT_EQ(&a.ElementAt(2, first), &a.Element(1));
    EXPECT_EQ(a.DimSize(1), 2);
    // Dimensions the array does not have answer 0 rather than raising an error.
    EXPECT_EQ(a.DimSize(5), 0);
    EXPECT_EQ(a.DimSize(-1), 0);
}

TEST(DurvArrayTest, PointConversions) {
    // Longer than a point needs: the conversion takes the leading values, whole or real, and
    // ignores the rest.
    const int32_t big[] = {256};
    DurvArray line(1, big);
    line.Element(0).SetInt(4);
    line.Element(1).SetFloat(0.5);
    const auto p = DurvArray::ToPoint2(line);
    EXPECT_EQ(p[0], 4.0f);
    EXPECT_EQ(p[1], 0.5f);

    const int32_t one[] = {1};
    DurvArray single(1, one);
    EXPECT_EQ(Raised([&] { DurvArray::ToPoint2(single); }), "Array not large enough for operation");
    const int32_t square[] = {2, 2};
    DurvArray matrix(2, square);
    EXPECT_EQ(Raised([&] { DurvArray::ToPoint2(matrix); }), "Bad array dimension");
    const int32_t two[] = {2};
    DurvArray pair(1, two);
    EXPECT_EQ(Raised([&] { DurvArray::ToPoint3(pair); }), "Array not large enough for operation");

    const int32_t threeByThree[] = {3, 3};
    DurvArray points(2, threeByThree);
    std::array<float, 3> out[4];
    // The second index counts the points, so a 3 by 3 array holds three and a request for four is
    // refused.
    EXPECT_EQ(Raised([&] { DurvArray::ToPoints3(points, out, 4); }), "Array not large enough for operation");
    EXPECT_EQ(Raised([&] { DurvArray::ToPoints3(line, out, 1); }), "Bad array dimension");
    for (int n = 0; n < 9; ++n)
        points.Element(n).SetInt(n);
    DurvArray::ToPoints3(points, out, 3);
    // Point n starts at element 3n, so out[1][0] is element 3 and out[2][2] is element 8.
    EXPECT_EQ(out[1][0], 3.0f);
    EXPECT_EQ(out[2][2], 8.0f);
    std::array<float, 2> flat[3];
    DurvArray::ToPoints2(points, flat, 3);
    // Taking two coordinates does not change the stride: point 2 still starts at element 6, which
    // makes its second coordinate element 7.
    EXPECT_EQ(flat[2][1], 7.0f);
    DurvArray::ToPoints2(points, flat, 0);
    points.Element(0).SetText("x");
    EXPECT_EQ(Raised([&] { DurvArray::ToPoints3(points, out, 1); }), "Bad floating point conversion");
}

TEST(DurvArrayTest, FromValueNeedsASymbolHoldingAnArray) {
    DurvHooks saved = TheDurvHooks();
    static DurvValue symbolValue;
    TheDurvHooks().symbolValue = [](Symbol *) { return &symbolValue; };
    const int32_t sizes[] = {2};
    DurvArray array(1, sizes);
    DurvValue reference;
    reference.type = DurvValue::TypeSymbol;
    // Only a non-null address is needed here. The hook ignores its argument, so nothing looks
    // behind this pointer.
    reference.payload.symbol = reinterpret_cast<Symbol *>(&reference);
    EXPECT_EQ(Raised([&] { DurvArray::FromValue(reference); }), "DURV parameter/argument is not an array");
    symbolValue.type = DurvValue::TypeArray;
    symbolValue.payload.array = &array;
    EXPECT_EQ(&DurvArray::FromValue(reference), &array);
    DurvValue plain;
    EXPECT_EQ(Raised([&] { DurvArray::FromValue(plain); }), "DURV parameter/argument is not an array");
    // symbolValue is static and outlives the local array, so it must let go of the pointer before
    // the array is destroyed.
    symbolValue.SetInt(0);
    TheDurvHooks() = saved;
}

TEST(DurvArrayTest, OversizedDeclarationsFail) {
    // The product is 2^30, which still fits in 32 bits, so this one is refused for its size alone.
    const int32_t huge[] = {1 << 15, 1 << 15};
    EXPECT_THROW(DurvArray(2, huge), MemExcept);
    const int32_t wraps[] = {1 << 16, 1 << 16};
    EXPECT_THROW(DurvArray(2, wraps), MemExcept) << "the product would wrap to 0 in 32 bits";
    const int32_t zero[] = {0};
    EXPECT_THROW(DurvArray(1, zero), MemExcept);
}

// A damaged size once had 2^24 values built and read one by one before the file ran out: seconds
// for a 4 KB file. The count is checked against the bytes left first.
TEST(DurvArrayTest, ARestoredSizeTheFileCannotHoldIsAReadError) {
    MemoryStream stream;
    stream.Load({1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(DurvArray::Restored(stream), File::ReadExcept);
    // The exception alone would not prove the early check, since running out of bytes after the
    // slow loop ends in a read error too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}
