/*
 * Checks the bytes that DurvValue and ExtraArray are saved as, and that they come back the same. A
 * value goes to a memory stream, is restored into a fresh one and is then re-mapped, the step that
 * turns a saved object index into a pointer again. The fixture swaps the global hooks for lambdas
 * over small tables, so references can be followed without a real program or model. Arrays held by
 * values here live on the stack, so a test takes them out before it ends.
 */
#include <gtest/gtest.h>

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

// Stand-ins for the code list, the symbol table and the model's objects: records found by index.
int statements[4];
int symbols[4];
int objects[4];

// Compares addresses, not contents, and counts from one: &statements[2] gives 3. Null or an
// address outside the table gives 0, which the reading hooks turn back into null.
template <class T> int32_t IndexIn(T *table, const void *p) {
    for (int32_t i = 0; i < 4; ++i)
        if (&table[i] == p)
            return i + 1;
    return 0;
}

class DurvValueSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hooks are one global record, so a full copy is kept for TearDown and a test may
        // replace single hooks.
        saved = TheDurvHooks();
        DurvHooks &h = TheDurvHooks();
        h.statementIndex = [](const DurvStatement *s) { return IndexIn(statements, s); };
        h.statementAt = [](int32_t i) {
            return i >= 1 && i <= 4 ? reinterpret_cast<DurvStatement *>(&statements[i - 1]) : nullptr;
        };
        h.symbolIndex = [](const Symbol *s) { return IndexIn(symbols, s); };
        h.symbolAt = [](int32_t i) {
            return i >= 1 && i <= 4 ? reinterpret_cast<Symbol *>(&symbols[i - 1]) : nullptr;
        };
        h.objectIndex = [](const DurvValue &v) { return IndexIn(objects, v.payload.pointer); };
        // On entry payload.i holds the saved index; on success payload.pointer holds the address.
        // Index 0 is a valid null, while 5 or -1 answers false.
        h.resolveObject = [](DurvValue &v) {
            if (v.payload.i < 0 || v.payload.i > 4)
                return false;
            v.payload.pointer = v.payload.i ? &objects[v.payload.i - 1] : nullptr;
            return true;
        };
        h.memoryPointerIndex = [](const DurvValue &, int32_t &block, int32_t &position) {
            block = 3;
            position = 2;
        };
        // No block is found again, which is the case of memory lost between saving and restoring.
        h.memoryPointerAt = [](int32_t, int32_t, DurvValue &) { return false; };
    }
    void TearDown() override { TheDurvHooks() = saved; }

    // Saves `v`, restores it into a fresh value (a variable's value when `variable`), re-maps it
    // and answers it.
    std::unique_ptr<DurvValue> RoundTrip(const DurvValue &v, bool variable = false) {
        MemoryStream stream;
        v.Save(stream);
        auto back = std::make_unique<DurvValue>();
        if (variable)
            back->RestoreVariable(stream);
        else
            back->Restore(stream);
        // Restoring must consume exactly what Save wrote; one byte more or less would shift all
        // that follows it.
        EXPECT_TRUE(stream.AtEnd());
        back->Remap();
        return back;
    }

    DurvHooks saved;
};

} // namespace

TEST_F(DurvValueSaveTest, PlainValuesRoundTrip) {
    DurvValue i, f, s;
    i.SetInt(-123456);
    f.SetFloat(0.1);
    s.SetText("hello world");
    EXPECT_EQ(RoundTrip(i)->payload.i, -123456);
    auto fb = RoundTrip(f);
    EXPECT_EQ(fb->type, DurvValue::TypeFloat);
    // 0.1 has no exact binary form, so the bits are compared: a detour through rounded text would
    // show here.
    EXPECT_EQ(fb->payload.bits, f.payload.bits);
    EXPECT_STREQ(RoundTrip(s)->ToString().Text(), "hello world");
}

TEST_F(DurvValueSaveTest, SavedBytesOfAnInteger) {
    DurvValue v;
    v.SetInt(0x01020304);
    MemoryStream stream;
    v.Save(stream);
    // The first three words are 0 because kind, extra and TypeInt are all 0. The payload
    // 0x01020304 then starts with its lowest byte, 4.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(stream.bytes, expected) << "kind, extra, type, payload little-endian";
}

TEST_F(DurvValueSaveTest, ReferencesRoundTripThroughIndices) {
    DurvValue result, symbol, reg;
    result.type = DurvValue::TypeResult;
    result.payload.statement = reinterpret_cast<DurvStatement *>(&statements[2]);
    symbol.type = DurvValue::TypeSymbol;
    symbol.payload.symbol = reinterpret_cast<Symbol *>(&symbols[1]);
    reg.type = DurvValue::TypeRegister;
    reg.payload.i = 29;
    EXPECT_EQ(RoundTrip(result)->payload.statement, result.payload.statement);
    EXPECT_EQ(RoundTrip(symbol)->payload.symbol, symbol.payload.symbol);
    auto r = RoundTrip(reg);
    EXPECT_EQ(r->type, DurvValue::TypeRegister);
    EXPECT_EQ(r->payload.i, 29);
}

TEST_F(DurvValueSaveTest, MixedArrayRoundTrips) {
    const int32_t sizes[] = {2, 3};
    DurvArray array(2, sizes);
    array.Element(0).SetInt(1);
    array.Element(1).SetFloat(2.5);
    array.Element(2).SetText("three");
    // An object pointer inside the array shows that Remap on the holder reaches the elements:
    // otherwise this one would still hold index 1 and not the address.
    array.Element(3).SetPointer(static_cast<void *>(&objects[0]), 100);
    DurvValue holder;
    holder.type = DurvValue::TypeArray;
    holder.payload.array = &array;
    auto back = RoundTrip(holder, true);
    ASSERT_EQ(back->type, DurvValue::TypeArray);
    DurvArray *copy = back->payload.array;
    EXPECT_NE(copy, &array);
    EXPECT_EQ(copy->Dimensions(), 2);
    EXPECT_EQ(copy->DimSize(0), 2);
    EXPECT_EQ(copy->DimSize(1), 3);
    EXPECT_EQ(copy->Element(0).payload.i, 1);
    EXPECT_EQ(copy->Element(1).payload.f, 2.5);
    EXPECT_STREQ(copy->Element(2).ToString().Text(), "three");
    EXPECT_EQ(copy->Element(3).kind, 100);
    EXPECT_EQ(copy->Element(3).payload.pointer, &objects[0]);
    EXPECT_EQ(copy->Element(5).payload.i, 0);
    // Restoring made a new array, and the test has to free it. `array` itself is on the stack, so
    // the holder only lets go of it.
    delete copy;
    holder.SetInt(0);
}

TEST_F(DurvValueSaveTest, IntrinsicIsSavedByIdNotIndex) {
    MemoryStream stream;
    {
        ScopedRegistry first;
        TestIntrinsic a("alpha", 5), b("beta", 7);
        DurvValue v;
        v.type = DurvValue::TypeIntrinsic;
        v.payload.i = 1;
        v.Save(stream);
    }
    ScopedRegistry second;
    // Id 7 now sits at index 0. Had the index 1 been saved instead, the value would have come back
    // as gamma.
    TestIntrinsic b("beta", 7), c("gamma", 9), a("alpha", 5);
    DurvValue back;
    back.Restore(stream);
    EXPECT_EQ(back.type, DurvValue::TypeIntrinsic);
    EXPECT_EQ(back.payload.i, 0) << "beta sits first in the new registry";
}

TEST_F(DurvValueSaveTest, ObjectPointerSavesItsIndex) {
    DurvValue p;
    p.SetPointer(static_cast<void *>(&objects[3]), 102);
    MemoryStream stream;
    p.Save(stream);
    // A non-zero kind already tells that the value is a pointer, so twelve bytes are enough;
    // objects[3] is index 4.
    const std::vector<uint8_t> expected = {102, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(stream.bytes, expected) << "kind, extra, index; no type word";
    auto back = RoundTrip(p);
    EXPECT_EQ(back->type, DurvValue::TypePointer);
    EXPECT_EQ(back->kind, 102);
    EXPECT_EQ(back->payload.pointer, &objects[3]);
}

TEST_F(DurvValueSaveTest, UnresolvableObjectRaises) {
    DurvValue p;
    p.SetPointer(static_cast<void *>(&objects[0]), 101);
    // Replaced after SetUp, for this test alone. Restore still succeeds, and the failure comes
    // with Remap, the step that asks this hook.
    TheDurvHooks().resolveObject = [](DurvValue &) { return false; };
    MemoryStream stream;
    p.Save(stream);
    DurvValue back;
    back.Restore(stream);
    try {
        back.Remap();
        FAIL();
    } catch (const DurvExcept &) {
        EXPECT_EQ(ErrorText(), "Error remapping user defined pointer parameter");
    }
}

TEST_F(DurvValueSaveTest, MemoryPointerWithoutItsBlockBecomesNull) {
    DurvValue element;
    DurvValue p;
    p.SetPointer(static_cast<void *>(&element), DurvValue::KindMemory);
    p.link = &element;
    MemoryStream stream;
    p.Save(stream);
    const std::vector<uint8_t> expected = {21, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(stream.bytes, expected) << "kind, extra 0, block index, position";
    auto back = RoundTrip(p);
    // Unlike an object that cannot be resolved, a lost memory block is not an error: the pointer
    // becomes null, and its kind falls to 0 as for other null pointers.
    EXPECT_EQ(back->kind, 0);
    EXPECT_EQ(back->type, DurvValue::TypePointer);
    EXPECT_EQ(back->payload.pointer, nullptr);
}

// Only a variable holds an array, and frees it with itself; a damaged file that put one in a
// model object's extra values, in an array's element or in a variable of another kind had it
// restored and never freed.
TEST_F(DurvValueSaveTest, AnArrayOutsideAVariablesOwnValueIsAReadError) {
    const int32_t sizes[] = {2};
    DurvArray array(1, sizes);
    DurvValue holder;
    holder.type = DurvValue::TypeArray;
    holder.payload.array = &array;

    ExtraArray extras(1);
    extras.At(0).Assign(holder);
    MemoryStream inExtras;
    extras.Save(inExtras);
    ExtraArray back(1);
    EXPECT_THROW(back.Restore(inExtras), File::ReadExcept);

    // A variable may hold the outer array, but not an array as one of its elements.
    DurvArray outer(1, sizes);
    outer.Element(0).Assign(holder);
    DurvValue outerHolder;
    outerHolder.type = DurvValue::TypeArray;
    outerHolder.payload.array = &outer;
    MemoryStream nested;
    outerHolder.Save(nested);
    DurvValue variable;
    EXPECT_THROW(variable.RestoreVariable(nested), File::ReadExcept);

    // The type word still says array, but the kind is now 10 and not 0.
    holder.kind = 10;
    MemoryStream otherKind;
    holder.Save(otherKind);
    EXPECT_THROW(variable.RestoreVariable(otherKind), File::ReadExcept);
    EXPECT_TRUE(variable.AsConstructed());

    // These four values still point to the two stack arrays, so each becomes a plain integer
    // before the arrays go out of scope.
    for (DurvValue *borrowed : {&holder, &outerHolder, &extras.At(0), &outer.Element(0)})
        borrowed->SetInt(0);
}

TEST_F(DurvValueSaveTest, ExtraArrayRoundTrips) {
    ExtraArray extras(2);
    extras.At(0).SetFloat(-1.25);
    extras.At(1).SetText("x");
    MemoryStream stream;
    extras.Save(stream);
    ExtraArray back(7);
    back.Restore(stream);
    back.RemapAll();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.At(0).payload.f, -1.25);
    EXPECT_STREQ(back.At(1).ToString().Text(), "x");
}

// A damaged count once asked for 64 GB: every count is weighed against the bytes left first.
TEST_F(DurvValueSaveTest, ExtraCountBeyondTheFileIsAReadError) {
    // The forged count stands ahead of a complete saved array of two, so Restore takes it as the
    // number of values. The cases are a huge count, a negative one, and 3, just above the two
    // values that follow.
    for (const std::int32_t count : {0x7fffffff, -1, 3}) {
        MemoryStream stream;
        stream.WriteI32(count);
        ExtraArray two(2);
        two.Save(stream);
        ExtraArray back(7);
        EXPECT_THROW(back.Restore(stream), File::ReadExcept) << count;
    }
}
