/*
 * Rounds by the cut-off fraction and then checks the range: 2147483647.4 passes, 2147483647.5
 * raises, and a NaN fails the negated test.
 */
#include "durv/library/RoundToNearest.h"

#include <cmath>

#include "durv/runtime/DurvError.h"

std::int32_t RoundToNearest(double x) {
    const double i = std::trunc(x);
    const double d = x - i;
    const double r = d >= 0.5 ? i + 1.0 : (d <= -0.5 ? i - 1.0 : i);
    if (!(r >= double(INT32_MIN) && r <= double(INT32_MAX)))
        throw DurvExcept(DurvTexts::IntOutOfRange);
    return std::int32_t(r);
}
