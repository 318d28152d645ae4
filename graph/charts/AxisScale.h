#pragma once

#include <cstdint>

// The ticks of one chart axis: a step of 1, 2, 2.5 or 5 times a power of ten, the first and last
// tick as multiples of the step, and the exponent and width of the tick labels.
class AxisScale {
public:
    // Tick indices beyond this are left as they are: too far from 0 to count ticks on.
    static constexpr double TickIndexLimit = 1e15;

    // The ends in ascending order.
    AxisScale(double a, double b);

    // Step about (max - min) / n; 0 for an empty range.
    void ChooseStep(std::int32_t n, bool allowTwoAndHalf);
    // First and last tick, exponent, power and label width for the step.
    void Ticks();
    // A step and tick indices small enough to count through.
    bool HasTicks() const;

    double min;
    double max;
    double step = 0.0;
    double power = 0.0;
    std::int32_t exponent = 0;
    double first = 0.0;
    double last = 0.0;
    std::int32_t digits = 4;
};
