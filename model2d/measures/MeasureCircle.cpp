/*
 * Measures averages over the disks and contacts inside a fixed circle. Porosity, coordination,
 * stress, saving and restoring go to the shared MeasureWalksOf walks, for which the circle offers
 * its area, its overlap and its inside tests; sliding fraction and strain rate are worked out
 * here. The strain rate carries the step of its last solution, so that a second request in the
 * same step costs nothing. Each circle enters the live objects on construction and leaves them on
 * destruction.
 */
#include "model2d/measures/MeasureCircle.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/bodies/LiveObjects.h"
#include "model/measures/MeasureWalksOf.h"
#include "model/module/ModelServices.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/contacts/Contact.h"
#include "model2d/measures/MeasureList.h"

#include <cmath>
#include <iomanip>
#include <numbers>

// The single instantiation that the extern declaration in MeasureList.h relies on.
template class MeasureListOf<Dim2>;

namespace model2d {

namespace {

const ModelGeneralMessage
    Header("                Coord.  Sliding                                  strain-\n"
           "   ID Porosity  number fraction          stress                   rate\n"
           "----- -------- ------- -------- ----------- -----------  ----------- -----------\n");

// Fewer disks inside give no strain rate.
constexpr int MinStrainRateDisks = 3;
// A determinant below this leaves the strain rate unsolved: the disks lie on one line.
constexpr double SingularDeterminant = 1e-50;

using Walks = MeasureWalksOf<Dim2>;

double Distance(const Vector2D &a, const Vector2D &b) { return (a - b).Length(); }

} // namespace

double LensArea(double a, double b, double e) {
    if (e <= 0.0)
        return 0.0;
    // Distances from each centre to the chord through the two crossing points; they add up to e,
    // and one is negative when the chord lies beyond that centre.
    const double xa = (a * a + e * e - b * b) / (2.0 * e);
    const double xb = (b * b + e * e - a * a) / (2.0 * e);
    const double y2 = a * a - xa * xa;
    // No crossing points: the circles are apart, touch, or lie one inside the other, and all of
    // these give 0. The negated test also catches a NaN.
    if (!(y2 > 0.0))
        return 0.0;
    const double y = std::sqrt(y2);
    // Each circle gives its sector less the triangle under the chord. With a = b = e = 1, xa is
    // 0.5, y about 0.866 and the angle about 1.047, so the area is about 1.228. atan2 keeps the
    // angle right when xa or xb is negative.
    return a * a * std::atan2(y, xa) - xa * y + b * b * std::atan2(y, xb) - xb * y;
}

double MeasureCircle::Content(double r) { return std::numbers::pi * r * r; }

double MeasureCircle::Overlap(double a, double b, double e) { return LensArea(a, b, e); }

MeasureCircle::MeasureCircle() { AddLiveObject(KindCode, this); }

// The delegated constructor has already registered the circle, and the id is set before the list
// receives it.
MeasureCircle::MeasureCircle(int32_t circleId) : MeasureCircle() {
    id = circleId;
    MeasureList::Instance().Append(this);
}

MeasureCircle::~MeasureCircle() { RemoveLiveObject(KindCode, this); }

bool MeasureCircle::Holds(const Vector2D &point) const { return Distance(point, center) <= radius; }

bool MeasureCircle::HoldsStrictly(const Vector2D &point) const { return Distance(point, center) < radius; }

void MeasureCircle::ComputePorosity() { Walks::ComputePorosity(*this); }

void MeasureCircle::ComputeCoordination() { coordination = Walks::Coordination(*this); }

void MeasureCircle::ComputeSlidingFraction() {
    int32_t active = 0;
    int32_t sliding = 0;
    ContactList::Instance().ForEach([&](const Contact &contact) {
        if (!Holds(contact.Point()) || !contact.IsActive())
            return;
        ++active;
        const double limit = std::fabs(contact.NormalForce()) * contact.friction;
        // Sliding means a shear force within 0.1 % of the friction limit: with normal force 100
        // and friction 0.5 the limit is 50, and 49.95 to 50.05 counts. A bonded contact never
        // slides but still counts as active, which lowers the fraction.
        if (!contact.HasBond() && 0.001 * limit >= std::fabs(std::fabs(contact.shearForce) - limit))
            ++sliding;
    });
    slidingFraction = active != 0 ? double(sliding) / double(active) : 0.0;
}

void MeasureCircle::ComputeStress() { Walks::ComputeStress(*this); }

void MeasureCircle::ComputeStrainRate() {
    if (strainRateStamp == Walks::CurrentStep())
        return;
    // Cleared first, so that the early returns below leave zeros and not an older step's values.
    for (double &value : strainRate)
        value = 0.0;
    Vector2D meanPosition;
    Vector2D meanVelocity;
    // Also fills both means, which the sums below are taken about.
    if (Walks::MeanMotion(*this, meanPosition, meanVelocity) < MinStrainRateDisks)
        return;
    double xx = 0.0, yy = 0.0, xy = 0.0, xu = 0.0, yu = 0.0, xv = 0.0, yv = 0.0;
    BallList::Instance().ForEach([&](const Ball &ball) {
        if (!Holds(ball.Position()))
            return;
        const Vector2D p = ball.Position() - meanPosition;
        const Vector2D v = ball.velocity - meanVelocity;
        xx += p.x * p.x;
        yy += p.y * p.y;
        xy += p.x * p.y;
        xu += p.x * v.x;
        yu += p.y * v.x;
        xv += p.x * v.y;
        yv += p.y * v.y;
    });
    // The determinant of the normal equations with its sign reversed; the numerators below are
    // reversed too, so the quotients come out right.
    const double d = xy * xy - xx * yy;
    if (std::fabs(d) < SingularDeterminant)
        return;
    // Fits v = L p, one row of L for each velocity component. Four disks at (±1, 0) and (0, ±1)
    // give xx = yy = 2, xy = 0 and d = -4; if v.x = 0.1 x, then xu = 0.2 and the first component
    // is -0.4 / -4 = 0.1.
    strainRate[0] = (xy * yu - yy * xu) / d;
    strainRate[1] = (xy * xu - xx * yu) / d;
    strainRate[2] = (xy * yv - yy * xv) / d;
    strainRate[3] = (xy * xv - xx * yv) / d;
    // Stamped only after a solution, so an unsolved circle is tried again at the next call.
    strainRateStamp = Walks::CurrentStep();
}

void MeasureCircle::Print(Console &console) {
    console << Header;
    ComputeMeasure(*this);
    auto tensorRow = [&](int first) {
        console << std::scientific << std::setprecision(3) << std::setw(11) << stress[first] << ' '
                << std::setw(11) << stress[first + 1] << "  " << std::setw(11) << strainRate[first] << ' '
                << std::setw(11) << strainRate[first + 1] << '\n';
    };
    console << std::setw(5) << id << ' ' << std::fixed << std::setprecision(4) << std::setw(8) << porosity
            << ' ' << std::setprecision(3) << std::setw(7) << coordination << ' ' << std::setprecision(4)
            << std::setw(8) << slidingFraction << ' ';
    tensorRow(0);
    // Blanks as wide as the number, porosity, coordination and sliding columns with their gaps
    // (5+1+8+1+7+1+8+1 = 32), so the second tensor row stands under the first.
    console << std::setw(32) << ' ';
    tensorRow(2);
}

void MeasureCircle::Save(File &stream) { Walks::Save(*this, stream); }

void MeasureCircle::Restore(File &stream) { Walks::Restore(*this, stream); }

} // namespace model2d
