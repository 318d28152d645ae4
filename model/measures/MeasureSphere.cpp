#include "model/measures/MeasureSphere.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/maths/LuSolver.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/LiveObjects.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"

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
// Tensors are saved from this build on.
constexpr std::int32_t FirstTensorBuild = 43;
// Fewer balls inside give no strain rate.
constexpr int MinStrainRateBalls = 4;

double BallVolume(double r) { return FourThirdsPi * r * r * r; }

double Distance(const Vector3D &a, const Vector3D &b) { return (a - b).Length(); }

std::int32_t CurrentStep() { return ModelState::Instance().stepCount; }

// The two balls of a ball-ball contact, or false for a contact with a wall.
bool BallEnds(const Contact &contact, const Ball *&first, const Ball *&second) {
    if (contact.End1() == nullptr || contact.End2() == nullptr || contact.End1()->Kind() != BallKind ||
        contact.End2()->Kind() != BallKind)
        return false;
    first = static_cast<const Ball *>(contact.End1());
    second = static_cast<const Ball *>(contact.End2());
    return true;
}

// The lens of two balls that overlap (centre distance below the sum of the radii), else 0.
double OverlapOf(const Ball &a, const Ball &b) {
    const double d = Distance(a.Position(), b.Position());
    return d < a.radius + b.radius ? Lens(a.radius, b.radius, d) : 0.0;
}

bool InPermanentClump(const Ball &ball) { return ball.clump != nullptr && ball.clump->permanent; }

// A pair of members of one permanent clump has no contact: its overlap counts when the midpoint of
// the centres lies strictly inside.
double PairOverlapInside(const MeasureSphere &sphere, const Ball &a, const Ball &b) {
    return sphere.HoldsStrictly(0.5 * (a.Position() + b.Position())) ? OverlapOf(a, b) : 0.0;
}

} // namespace

double Lens(double r1, double r2, double d) {
    if (d <= 0.0)
        return 0.0;
    const double h1 = (r1 * r1 + d * d - r2 * r2) / (2.0 * d);
    const double h2 = (r2 * r2 + d * d - r1 * r1) / (2.0 * d);
    const double a2 = r1 * r1 - h1 * h1;
    if (a2 <= 0.0)
        return 0.0;
    return PiThirds * (2.0 * r1 * r1 * (r1 - h1) - h1 * a2) +
           PiThirds * (2.0 * r2 * r2 * (r2 - h2) - h2 * a2);
}

MeasureSphere::MeasureSphere() { AddLiveObject(MeasureKind, this); }

MeasureSphere::MeasureSphere(std::int32_t sphereId) : MeasureSphere() {
    id = sphereId;
    MeasureList::Instance().Append(this);
}

MeasureSphere::~MeasureSphere() { RemoveLiveObject(MeasureKind, this); }

std::int32_t MeasureSphere::KindId() { return MeasureKind; }

bool MeasureSphere::Holds(const Vector3D &point) const { return Distance(point, position) <= radius; }

bool MeasureSphere::HoldsStrictly(const Vector3D &point) const { return Distance(point, position) < radius; }

double MeasureSphere::PorosityNow() const {
    const double R = radius;
    double solid = 0.0;
    bool insideBall = false;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const double r = ball->radius;
        if (r <= 0.0)
            continue;
        const double d = Distance(ball->Position(), position);
        if (d + r <= R) {
            solid += BallVolume(r);
        } else if (d + R < r) {
            solid = BallVolume(R);
            insideBall = true;
            break;
        } else if (d > 0.0) {
            solid += Lens(r, R, d);
        }
    }
    // A sphere inside one ball is all solid: the overlaps of its neighbours are no part of it.
    if (!insideBall) {
        ContactList::Instance().ForEach([&](const Contact &contact) {
            const Ball *a = nullptr;
            const Ball *b = nullptr;
            if (BallEnds(contact, a, b) && HoldsStrictly(contact.Point()))
                solid -= OverlapOf(*a, *b);
        });
        for (const Ball *a = BallList::Instance().First(); a != nullptr; a = BallList::Next(a))
            if (InPermanentClump(*a))
                for (const Ball *b = a->nextInClump; b != nullptr; b = b->nextInClump)
                    solid -= PairOverlapInside(*this, *a, *b);
    }
    const double p = 1.0 - solid / BallVolume(R);
    return p < 0.0 ? 0.0 : p > 1.0 ? 1.0 : p;
}

void MeasureSphere::ComputePorosity() {
    if (porosityStamp == CurrentStep())
        return;
    porosity = PorosityNow();
    porosityStamp = CurrentStep();
}

void MeasureSphere::ComputeCoordination() {
    std::int32_t balls = 0;
    std::int32_t contacts = 0;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (!HoldsStrictly(ball->Position()))
            continue;
        ++balls;
        for (const Contact *c = ball->contacts; c != nullptr; c = c->NextAt(ball))
            if (c->NormalForce() != 0.0)
                ++contacts;
    }
    coordination = balls != 0 ? double(contacts) / double(balls) : 0.0;
}

void MeasureSphere::ComputeSlidingFraction() {
    std::int32_t active = 0;
    std::int32_t sliding = 0;
    ContactList::Instance().ForEach([&](const Contact &contact) {
        if (!Holds(contact.Point()) || !contact.IsActive())
            return;
        ++active;
        const double limit = std::fabs(contact.NormalForce()) * contact.Friction();
        if (!contact.HasBond() && 0.001 * limit >= std::fabs(contact.ShearForce().Length() - limit))
            ++sliding;
    });
    slidingFraction = active != 0 ? double(sliding) / double(active) : 0.0;
}

double MeasureSphere::BallVolumeInside(const Ball &ball) const {
    double volume = BallVolume(ball.radius);
    for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball)) {
        const Ball *a = nullptr;
        const Ball *b = nullptr;
        if (BallEnds(*c, a, b) && HoldsStrictly(c->Point()))
            volume -= OverlapOf(*a, *b);
    }
    if (InPermanentClump(ball))
        for (const Ball *other = BallList::Instance().First(); other != nullptr;
             other = BallList::Next(other))
            if (other != &ball && other->clump == ball.clump)
                volume -= PairOverlapInside(*this, ball, *other);
    return volume;
}

void MeasureSphere::ComputeStress() {
    if (stressStamp == CurrentStep())
        return;
    double sum[3][3] = {};
    double ballVolumes = 0.0;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (!Holds(ball->Position()))
            continue;
        double sigma[3][3];
        ball->Stress(sigma);
        ballVolumes += BallVolume(ball->radius);
        const double weight = BallVolumeInside(*ball);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sum[i][j] += weight * sigma[i][j];
    }
    const double factor = ballVolumes > 0.0 ? (1.0 - porosity) / ballVolumes : 1.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            stress[i][j] = sum[i][j] * factor;
    stressStamp = CurrentStep();
}

void MeasureSphere::ComputeStrainRate() {
    if (strainRateStamp == CurrentStep())
        return;
    for (auto &row : strainRate)
        for (double &value : row)
            value = 0.0;
    int n = 0;
    Vector3D meanPosition;
    Vector3D meanVelocity;
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (Holds(ball->Position())) {
            ++n;
            meanPosition += ball->Position();
            meanVelocity += ball->velocity;
        }
    }
    if (n < MinStrainRateBalls)
        return;
    meanPosition *= 1.0 / n;
    meanVelocity *= 1.0 / n;
    LuMatrix a = {};
    double b[3][4] = {};
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (!Holds(ball->Position()))
            continue;
        const Vector3D x = ball->Position() - meanPosition;
        const Vector3D v = ball->velocity - meanVelocity;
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
    for (int i = 0; i < 3; ++i) {
        LuBackSubstitute(a, 3, pivots, b[i]);
        for (int j = 0; j < 3; ++j)
            strainRate[i][j] = b[i][j + 1];
    }
    strainRateStamp = CurrentStep();
}

void MeasureSphere::Print(Console &console) {
    console << ValuesHeader;
    ComputeMeasure(*this);
    console << std::setw(5) << id << ' ' << std::fixed << std::setprecision(4) << std::setw(8) << porosity
            << std::setprecision(3) << std::setw(7) << coordination << std::setprecision(4) << std::setw(8)
            << slidingFraction << '\n';
    console << TensorsHeader << std::scientific << std::setprecision(3);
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

void MeasureSphere::Save(File &stream) {
    WriteVector(stream, position);
    stream.WriteF64(radius);
    stream.WriteF64(porosity);
    stream.WriteF64(slidingFraction);
    stream.WriteF64(coordination);
    stream.WriteI32(id);
    stream.WriteI32(stressStamp);
    stream.WriteI32(strainRateStamp);
    stream.WriteI32(porosityStamp);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            stream.WriteF64(stress[i][j]);
            stream.WriteF64(strainRate[i][j]);
        }
    }
}

void MeasureSphere::Restore(File &stream) {
    position = ReadVector(stream);
    radius = stream.ReadF64();
    porosity = stream.ReadF64();
    slidingFraction = stream.ReadF64();
    coordination = stream.ReadF64();
    id = stream.ReadI32();
    stressStamp = stream.ReadI32();
    strainRateStamp = stream.ReadI32();
    porosityStamp = stream.ReadI32();
    if (RestoredFileBuild() < FirstTensorBuild)
        return;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            stress[i][j] = stream.ReadF64();
            strainRate[i][j] = stream.ReadF64();
        }
    }
}
