/*
 * Computes the binary operators and the tests of conditional jumps on typed run-time values.
 * DurvArithmetic and DurvCompare choose by operand type: two integers stay in 32-bit integer
 * arithmetic, an integer with a float or two floats are computed in double, and strings and
 * pointers have a few operations of their own. A pairing without a rule ends in error 13. No state
 * is kept here between calls; only pointer steps consult the run-time state, to learn whether the
 * pointer's memory block is still live.
 */
#include "durv/language/DurvArithmetic.h"

#include <cmath>
#include <cstdlib>

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvMemoryBlock.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/String.h"

namespace {

bool IsNumber(const DurvValue &v) { return v.type == DurvValue::TypeInt || v.type == DurvValue::TypeFloat; }

double AsDouble(const DurvValue &v) { return v.type == DurvValue::TypeInt ? v.payload.i : v.payload.f; }

// Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648. Callers widen to 64 bits first
// because overflow in int32_t itself would be undefined.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int32_t IntQuotient(int32_t a, int32_t b) {
    if (b == 0)
        DurvError(15, 0);
    // INT_MIN / -1 traps on x86; the wrapped quotient is INT_MIN.
    if (b == -1)
        return Wrap(-int64_t(a));
    return a / b;
}

// A float base with an integer exponent: repeated multiplication, or repeated division for a
// negative exponent. Once the result is 0 or infinite, further steps can only flip its sign.
double FloatIntPower(double base, int32_t exponent) {
    const int64_t steps = std::llabs(int64_t(exponent));
    double result = 1.0;
    for (int64_t i = 0; i < steps; ++i) {
        result = exponent > 0 ? result * base : result / base;
        if (result == 0.0 || std::isinf(result)) {
            // Each remaining step would flip the sign for a negative base, so an odd number of
            // them flips it once. (-10.0)^400 reaches minus infinity at i = 308; 400 - 308 - 1 =
            // 91 steps remain, and the result becomes plus infinity.
            if (base < 0 && (steps - i - 1) % 2 == 1)
                result = -result;
            break;
        }
    }
    return result;
}

double FloatPower(const DurvValue &a, const DurvValue &b) {
    const double base = AsDouble(a);
    // Tested ahead of the exponent, so 0.0 to the power 0 gives 0, as DurvIntPower does for
    // integers.
    if (base == 0.0)
        return 0.0;
    if (a.type == DurvValue::TypeFloat && b.type == DurvValue::TypeInt)
        return FloatIntPower(base, b.payload.i);
    // Only a float exponent gets this far, and with one a negative base is refused even for a
    // whole number: (-8) ^ 2.0 raises error 14.
    if (base < 0.0)
        DurvError(14, 0);
    return std::pow(base, AsDouble(b));
}

double FloatResult(int32_t op, const DurvValue &a, const DurvValue &b) {
    const double x = AsDouble(a);
    const double y = AsDouble(b);
    switch (op) {
    case DurvStatement::Power:
        return FloatPower(a, b);
    case DurvStatement::Divide:
        if (y == 0.0)
            DurvError(15, 0);
        return x / y;
    case DurvStatement::Multiply:
        return x * y;
    case DurvStatement::Subtract:
        return x - y;
    default:
        return x + y;
    }
}

int32_t IntResult(int32_t op, int32_t x, int32_t y) {
    switch (op) {
    case DurvStatement::Power:
        return DurvIntPower(x, y);
    case DurvStatement::Divide:
        return IntQuotient(x, y);
    case DurvStatement::Multiply:
        return Wrap(int64_t(x) * y);
    case DurvStatement::Subtract:
        return Wrap(int64_t(x) - y);
    default:
        return Wrap(int64_t(x) + y);
    }
}

// A memory pointer moved by `steps` values; it must stay inside its block.
void PointerStep(const DurvValue &pointer, int32_t steps, DurvValue &result) {
    if (pointer.kind != DurvValue::KindMemory)
        throw DurvExcept(DurvTexts::PointerArithmetic);
    // A copy of a pointer whose block was released must not reach the freed record.
    const DurvMemoryBlock *block = TheDurvState().LiveBlock(pointer);
    DurvValue *moved = static_cast<DurvValue *>(pointer.payload.pointer) + steps;
    if (!block || !block->Holds(moved))
        throw DurvExcept(DurvTexts::PointerRange);
    // The pointer is read again after result has been written, which is why the two must be
    // different objects. Link, generation and extra go along because DurvCompare looks at them as
    // well as at the address.
    result.SetPointer(static_cast<void *>(moved), DurvValue::KindMemory);
    result.link = pointer.link;
    result.generation = pointer.generation;
    result.extra = pointer.extra;
}

// order is the sign of a comparison: -1, 0 or 1. Strings and pointers pass just 0 or 1, which says
// nothing about direction, so DurvCompare admits only equality tests for them.
bool Holds(int32_t code, int order) {
    switch (code) {
    case DurvStatement::IfDifferent:
        return order != 0;
    case DurvStatement::IfEqual:
        return order == 0;
    case DurvStatement::IfLessOrEqual:
        return order <= 0;
    case DurvStatement::IfGreaterOrEqual:
        return order >= 0;
    case DurvStatement::IfLess:
        return order < 0;
    case DurvStatement::IfGreater:
        return order > 0;
    default:
        return true;
    }
}

bool IsEqualityTest(int32_t code) {
    return code == DurvStatement::IfEqual || code == DurvStatement::IfDifferent;
}

template <class T> int Order(T x, T y) { return x < y ? -1 : (y < x ? 1 : 0); }

} // namespace

int32_t DurvIntPower(int32_t base, int32_t exponent) {
    if (base == 0 || exponent < 0)
        return 0;
    uint32_t result = 1;
    uint32_t factor = uint32_t(base);
    // One bit of the exponent per pass: 3^5 (binary 101) multiplies in 3, skips 9 and multiplies
    // in 81, giving 243. The unsigned type makes the wrap well defined.
    for (uint32_t e = uint32_t(exponent); e != 0; e >>= 1) {
        if (e & 1)
            result *= factor;
        factor *= factor;
    }
    return int32_t(result);
}

void DurvArithmetic(int32_t op, const DurvValue &a, const DurvValue &b, DurvValue &result) {
    if (a.type == DurvValue::TypeInt && b.type == DurvValue::TypeInt) {
        result.SetInt(IntResult(op, a.payload.i, b.payload.i));
        return;
    }
    if (IsNumber(a) && IsNumber(b)) {
        result.SetFloat(FloatResult(op, a, b));
        return;
    }
    // Addition is the one operator that goes beyond numbers. A pointer minus an integer falls
    // through to error 13; moving back takes a negative integer added.
    if (op == DurvStatement::Add) {
        if (a.type == DurvValue::TypeString && b.type == DurvValue::TypeString) {
            result.SetString(a.Text() + b.Text());
            return;
        }
        if (a.type == DurvValue::TypePointer && b.type == DurvValue::TypeInt) {
            PointerStep(a, b.payload.i, result);
            return;
        }
        if (a.type == DurvValue::TypeInt && b.type == DurvValue::TypePointer) {
            PointerStep(b, a.payload.i, result);
            return;
        }
    }
    DurvError(13, 0);
}

bool DurvCompare(int32_t code, const DurvValue &a, const DurvValue &b) {
    if (code == DurvStatement::Always)
        return true;
    if (a.type == DurvValue::TypeInt && b.type == DurvValue::TypeInt)
        return Holds(code, Order(a.payload.i, b.payload.i));
    if (IsNumber(a) && IsNumber(b))
        return Holds(code, Order(AsDouble(a), AsDouble(b)));
    if (a.type == DurvValue::TypeString && b.type == DurvValue::TypeString) {
        if (!IsEqualityTest(code))
            DurvError(43, 0);
        return Holds(code, a.Text().Compare(b.Text()) == 0 ? 0 : 1);
    }
    if (a.type == DurvValue::TypePointer && b.type == DurvValue::TypePointer) {
        if (!IsEqualityTest(code))
            DurvError(37, 0);
        const bool same = a.payload.pointer == b.payload.pointer && a.link == b.link && a.extra == b.extra &&
                          a.generation == b.generation;
        return Holds(code, same ? 0 : 1);
    }
    DurvError(13, 0);
}
