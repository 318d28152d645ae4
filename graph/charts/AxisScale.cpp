#include "graph/charts/AxisScale.h"

#include <algorithm>
#include <cmath>

AxisScale::AxisScale(double a, double b) : min(std::min(a, b)), max(std::max(a, b)) {}

// The comparisons are strict: a quotient of exactly 2 keeps the factor 1, and exactly 5 the factor 2
// (or 2.5 when allowed).
void AxisScale::ChooseStep(std::int32_t n, bool allowTwoAndHalf) {
    const double s = (max - min) / n;
    if (s == 0.0) {
        step = 0.0;
        return;
    }
    const double e = std::floor(std::log10(s));
    power = std::pow(10.0, e);
    const double m = s / power;
    double factor = 1.0;
    if (m > 5.0)
        factor = 5.0;
    else if (allowTwoAndHalf && m > 2.5)
        factor = 2.5;
    else if (m > 2.0)
        factor = 2.0;
    step = power * factor;
}

void AxisScale::Ticks() {
    first = last = 0.0;
    digits = 4;
    if (step == 0.0)
        return;
    first = min / step;
    last = max / step;
    // Written so that a non-finite index stays as well.
    if (!(std::fabs(first) <= TickIndexLimit && std::fabs(last) <= TickIndexLimit))
        return;
    first = std::floor(first);
    last = std::floor(last);
    while (first * step < min)
        first += 1.0;
    // A scale of zeros (a field of one value 0) has no decade of its own.
    const double largest = std::max(std::fabs(min), std::fabs(max));
    const double e = largest > 0.0 ? std::floor(std::log10(largest)) : 0.0;
    exponent = static_cast<std::int32_t>(e);
    power = std::pow(10.0, e);
    digits = std::max(4, static_cast<std::int32_t>(e - std::floor(std::log10(step)) + 3));
}

bool AxisScale::HasTicks() const {
    return step != 0.0 && std::isfinite(step) && std::fabs(first) <= TickIndexLimit &&
           std::fabs(last) <= TickIndexLimit;
}
