/*
 * Measures averages of the assembly inside one sphere. Porosity, coordination number and stress
 * are delegated to the walks of MeasureWalksOf, while the sliding fraction and the strain rate are
 * worked out here from the contact and ball lists. The strain rate is kept under a step stamp
 * until the step changes or Invalidate clears it; the sliding fraction is counted afresh on each
 * call. Print goes through ComputeMeasure, which takes porosity before stress.
 */
#include "model/measures/MeasureSphere.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/maths/LuSolver.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/LiveObjects.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureWalksOf.h"
#include "model/module/ModelServices.h"

#include <cmath>
#include <iomanip>

namespace {

const ModelGeneralMessage ValuesHeader("                Coord.  Sliding\n"
                                       "   ID Porosity  number fraction\n"
                                       "----- -------- ------- --------\n");
const ModelGeneralMessage
    TensorsHeader("   ID            Stress                               Strain-rate\n"
                  "----- ----------- ----------- -----------  ----------- ----------- -----------\n");

constexpr double FourThirdsPi = 4.1887902047863905;
constexpr double PiThirds = 1.0471975511965976;
// Fewer balls inside give no strain rate.
constexpr int MinStrainRateBalls = 4;

using Walks = MeasureWalksOf<Dim3>;

double Distance(const Vector3D &a, const Vector3D &b) { return (a - b).Length(); }

} // namespace

double Lens(double r1, double r2, double d) {
    // Concentric spheres have no plane of intersection, and d divides below.
    if (d <= 0.0)
        return 0.0;
    // Distances from each centre to the plane where the surfaces meet. One is negative when that
    // plane lies beyond its centre: r1 = 2, r2 = 1, d = 1.5 gives h1 = 1.75 and h2 = -0.25, and
    // the cap formula still holds.
    const double h1 = (r1 * r1 + d * d - r2 * r2) / (2.0 * d);
    const double h2 = (r2 * r2 + d * d - r1 * r1) / (2.0 * d);
    // Squared radius of the circle where the surfaces meet; it is not positive when they do not
    // cross, as for radii 1 and 1 at d = 3, where h1 = 1.5 and a2 = -1.25.
    const double a2 = r1 * r1 - h1 * h1;
    if (a2 <= 0.0)
        return 0.0;
    // Sum of the two spherical caps cut off by the plane. For radii 1 and 1 at d = 1, h is 0.5 and
    // a2 is 0.75, so each cap is 0.625 * pi / 3 and the total about 1.309.
    return PiThirds * (2.0 * r1 * r1 * (r1 - h1) - h1 * a2) +
           PiThirds * (2.0 * r2 * r2 * (r2 - h2) - h2 * a2);
}

double MeasureSphere::Content(double r) { return FourThirdsPi * r * r * r; }

double MeasureSphere::Overlap(double r1, double r2, double d) { return Lens(r1, r2, d); }

MeasureSphere::MeasureSphere() { AddLiveObject(MeasureKind, this); }

// Delegates so that both ways of making a sphere register it as live once, matching the single
// removal in the destructor. The id is set before the list sees the sphere.
MeasureSphere::MeasureSphere(std::int32_t sphereId) : MeasureSphere() {
    id = sphereId;
    MeasureList::Instance().Append(this);
}

MeasureSphere::~MeasureSphere() { RemoveLiveObject(MeasureKind, this); }

std::int32_t MeasureSphere::KindId() { return MeasureKind; }

bool MeasureSphere::Holds(const Vector3D &point) const { return Distance(point, position) <= radius; }

bool MeasureSphere::HoldsStrictly(const Vector3D &point) const { return Distance(point, position) < radius; }

double MeasureSphere::PorosityNow() const { return Walks::Porosity(*this); }

void MeasureSphere::ComputePorosity() { Walks::ComputePorosity(*this); }

void MeasureSphere::ComputeCoordination() { coordination = Walks::Coordination(*this); }

void MeasureSphere::ComputeSlidingFraction() {
    std::int32_t active = 0;
    std::int32_t sliding = 0;
    ContactList::Instance().ForEach([&](const Contact &contact) {
        if (!Holds(contact.Point()) || !contact.IsActive())
            return;
        ++active;
        const double limit = std::fabs(contact.NormalForce()) * contact.Friction();
        // An unbonded contact slides when its shear force is within 0.1% of the friction limit:
        // normal force 100 and friction 0.5 give a limit of 50, so 49.95 to 50.05 counts.
        if (!contact.HasBond() && 0.001 * limit >= std::fabs(contact.ShearForce().Length() - limit))
            ++sliding;
    });
    slidingFraction = active != 0 ? double(sliding) / double(active) : 0.0;
}

void MeasureSphere::ComputeStress() { Walks::ComputeStress(*this); }

void MeasureSphere::ComputeStrainRate() {
    if (strainRateStamp == Walks::CurrentStep())
        return;
    // Cleared before the ball count is known, so too few balls leave a zero tensor, not the values
    // of an earlier step.
    for (auto &row : strainRate)
        for (double &value : row)
            value = 0.0;
    Vector3D meanPosition;
    Vector3D meanVelocity;
    if (Walks::MeanMotion(*this, meanPosition, meanVelocity) < MinStrainRateBalls)
        return;
    // Least-squares fit of v = L x about the means: a sums x x^T, and row i of b holds the right
    // side for velocity component i. The solver counts from 1, hence the extra row and column.
    LuMatrix a = {};
    double b[3][4] = {};
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (!Holds(ball->Position()))
            continue;
        const Vector3D x = ball->Position() - meanPosition;
        const Vector3D v = ball->Velocity() - meanVelocity;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                a[i + 1][j + 1] += x.Component(i) * x.Component(j);
            for (int j = 0; j < 3; ++j)
                b[i][j + 1] += x.Component(j) * v.Component(i);
        }
    }
    int pivots[4];
    double parity = 1.0;
    LuDecompose(a, 3, pivots, parity);
    // One decomposition serves all three solves; each overwrites b[i] with row i of the tensor.
    for (int i = 0; i < 3; ++i) {
        LuBackSubstitute(a, 3, pivots, b[i]);
        for (int j = 0; j < 3; ++j)
            strainRate[i][j] = b[i][j + 1];
    }
    // Stamped last, so a call that returned early or raised is worked out again next time.
    strainRateStamp = Walks::CurrentStep();
}

void MeasureSphere::Print(Console &console) {
    console << ValuesHeader;
    ComputeMeasure(*this);
    console << std::setw(5) << id << ' ' << std::fixed << std::setprecision(4) << std::setw(8) << porosity
            << std::setprecision(3) << std::setw(7) << coordination << std::setprecision(4) << std::setw(8)
            << slidingFraction << '\n';
    console << TensorsHeader << std::scientific << std::setprecision(3);
    // Each line pairs row i of the stress with row i of the strain rate; the id shows on the first
    // only, and six blanks keep the others aligned.
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            console << std::setw(5) << id << ' ';
        else
            console << "      ";
        for (const double value : stress[i])
            console << std::setw(11) << value;
        for (const double value : strainRate[i])
            console << std::setw(11) << value;
        console << " \n";
    }
}

void MeasureSphere::Save(File &stream) { Walks::Save(*this, stream); }

void MeasureSphere::Restore(File &stream) { Walks::Restore(*this, stream); }
