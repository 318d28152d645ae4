#pragma once

#include "kernel/core/List.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

class Console;

namespace model2d {

// The area shared by two circles of radii a and b whose centres are e apart; 0 when they do not
// overlap or share a centre.
double LensArea(double a, double b, double e);

// A fixed circle in the plane inside which the disks' averages are measured: porosity, coordination
// number, sliding fraction, stress and strain rate (2 × 2 tensors, components 11, 12, 21, 22).
// Porosity, stress and strain rate are kept with the step at which they were computed and computed
// again at another step.
class MeasureCircle : public ListNode {
public:
    static constexpr int32_t NoStamp = -1;
    static constexpr uint8_t KindCode = 104;

    // A circle for the restore factory, in no list.
    MeasureCircle();
    // A new circle with that id, appended to the measurement list.
    explicit MeasureCircle(int32_t circleId);
    ~MeasureCircle() override;

    // A disk's area, and the area two disks share.
    static double Content(double r);
    static double Overlap(double a, double b, double e);

    int32_t KindId() override { return KindCode; }
    void Restore(File &stream) override;
    void Save(File &stream) override;

    void ComputePorosity();
    void ComputeCoordination();
    // Computed at every call.
    void ComputeSlidingFraction();
    // Needs the porosity of this step: callers bring it up to date first.
    void ComputeStress();
    // Least squares over the disks inside; fewer than three, or disks on one line, leave it 0 and
    // unstamped.
    void ComputeStrainRate();
    // Every value computed, then the header and the values' two lines.
    void Print(Console &console);
    // The stamps become stale: every value is computed again when next asked.
    void Invalidate() { stressStamp = strainRateStamp = porosityStamp = NoStamp; }

    // At most radius from the centre.
    bool Holds(const Vector2D &point) const;
    // Strictly inside.
    bool HoldsStrictly(const Vector2D &point) const;

    Vector2D &Centre() { return center; }
    const Vector2D &Centre() const { return center; }

    Vector2D center;
    double radius = 0.0;
    double stress[4] = {};
    double strainRate[4] = {};
    double porosity = 0.0;
    double slidingFraction = 0.0;
    double coordination = 0.0;
    int32_t id = 0;
    int32_t stressStamp = NoStamp;
    int32_t strainRateStamp = NoStamp;
    int32_t porosityStamp = NoStamp;
};

} // namespace model2d
