#pragma once

#include "kernel/core/List.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

class Console;

namespace model2d {

class Ball;
class Clump;
class Contact;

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

    // The lens of a disk-disk contact whose point lies strictly inside, else 0.
    double ContactLensArea(const Contact &contact) const;
    // The lenses of the disk with its fellow members of the clump whose midpoints lie strictly inside.
    double ClumpLensArea(const Clump &clump, const Ball &ball) const;
    // The disk's area less its overlaps that the circle holds.
    double BallSolidArea(const Ball &ball) const;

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

private:
    // The porosity, neither cached nor stamped.
    double PorosityNow() const;
    // The overlap of two members of a permanent clump, when their midpoint lies strictly inside.
    double PairLensInside(const Ball &a, const Ball &b) const;
};

} // namespace model2d
