#pragma once

#include <cstdint>

class DurvValue;

// The arithmetic and comparisons of the run time. Integer arithmetic wraps in 32 bits; errors go
// through DurvError.

// a op b into result; op is a statement kind from power (1) to add (5). result must be neither a nor b.
void DurvArithmetic(int32_t op, const DurvValue &a, const DurvValue &b, DurvValue &result);

// The test of a conditional jump: true when the jump is taken.
bool DurvCompare(int32_t code, const DurvValue &a, const DurvValue &b);

// base ^ exponent as the integer "^" has it: base 0 gives 0, a negative exponent 0, exponent 0
// gives 1; otherwise the power modulo 2^32, by squaring.
int32_t DurvIntPower(int32_t base, int32_t exponent);
