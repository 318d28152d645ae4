#pragma once

#include "kernel/core/List.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Ball;
class Console;

// The volume shared by two spheres of radii r1 and r2 whose centres are d apart; 0 when they do
// not overlap.
double Lens(double r1, double r2, double d);

// A fixed sphere in space inside which the assembly's averages are measured: porosity,
// coordination number, sliding fraction, stress and strain rate. Porosity, stress and strain rate
// are kept with the step at which they were computed and computed again at another step.
class MeasureSphere : public ListNode {
public:
    static constexpr std::int32_t NoStamp = -1;

    // A sphere for the restore factory, in no list.
    MeasureSphere();
    // A new sphere with that id, appended to the measure list.
    explicit MeasureSphere(std::int32_t sphereId);
    ~MeasureSphere() override;

    // A ball's volume, and the volume two balls share.
    static double Content(double r);
    static double Overlap(double r1, double r2, double d);

    std::int32_t KindId() override;
    void Restore(File &stream) override;
    void Save(File &stream) override;

    void ComputePorosity();
    void ComputeCoordination();
    void ComputeSlidingFraction();
    // Needs the porosity of this step: callers bring it up to date first.
    void ComputeStress();
    // Raises "singular matrix" when the balls inside lie in one plane.
    void ComputeStrainRate();
    // Every value computed, then the values' two header blocks and lines.
    void Print(Console &console);
    // The stamps become stale: every value is computed again when next asked.
    void Invalidate() { stressStamp = strainRateStamp = porosityStamp = NoStamp; }
    // The porosity, neither cached nor stamped.
    double PorosityNow() const;

    // The ball's centre lies inside (at most radius from the centre).
    bool Holds(const Vector3D &point) const;
    // Strictly inside.
    bool HoldsStrictly(const Vector3D &point) const;

    Vector3D &Centre() { return position; }
    const Vector3D &Centre() const { return position; }

    Vector3D position;
    double radius = 0.0;
    double stress[3][3] = {};
    double strainRate[3][3] = {};
    double porosity = 0.0;
    double slidingFraction = 0.0;
    double coordination = 0.0;
    std::int32_t id = 0;
    std::int32_t stressStamp = NoStamp;
    std::int32_t strainRateStamp = NoStamp;
    std::int32_t porosityStamp = NoStamp;
};
