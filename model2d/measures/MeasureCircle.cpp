#include "model2d/measures/MeasureCircle.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/bodies/LiveObjects.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/measures/MeasureList.h"

#include <cmath>
#include <iomanip>
#include <numbers>

template class MeasureListOf<Dim2>;

namespace model2d {

namespace {

const ModelGeneralMessage
    Header("                Coord.  Sliding                                  strain-\n"
           "   ID Porosity  number fraction          stress                   rate\n"
           "----- -------- ------- -------- ----------- -----------  ----------- -----------\n");

// Tensors are saved from this build on.
constexpr int32_t FirstTensorBuild = 43;
// Fewer disks inside give no strain rate.
constexpr int MinStrainRateDisks = 3;
// A determinant below this leaves the strain rate unsolved: the disks lie on one line.
constexpr double SingularDeterminant = 1e-50;

double DiskArea(double r) { return std::numbers::pi * r * r; }

double Distance(const Vector2D &a, const Vector2D &b) { return (a - b).Length(); }

int32_t CurrentStep() { return ModelState::Instance().stepCount; }

const Ball *AsBall(const Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body) : nullptr;
}

// The lens of two disks whose centres are closer than the sum of their radii, else 0.
double OverlapOf(const Ball &a, const Ball &b) {
    const double e = Distance(a.Position(), b.Position());
    return e < a.radius + b.radius ? LensArea(a.radius, b.radius, e) : 0.0;
}

bool InPermanentClump(const Ball &ball) { return ball.clump != nullptr && ball.clump->permanent != 0; }

} // namespace

double LensArea(double a, double b, double e) {
    if (e <= 0.0)
        return 0.0;
    const double xa = (a * a + e * e - b * b) / (2.0 * e);
    const double xb = (b * b + e * e - a * a) / (2.0 * e);
    const double y2 = a * a - xa * xa;
    if (!(y2 > 0.0))
        return 0.0;
    const double y = std::sqrt(y2);
    return a * a * std::atan2(y, xa) - xa * y + b * b * std::atan2(y, xb) - xb * y;
}

MeasureCircle::MeasureCircle() { AddLiveObject(KindCode, this); }

MeasureCircle::MeasureCircle(int32_t circleId) : MeasureCircle() {
    id = circleId;
    MeasureList::Instance().Append(this);
}

MeasureCircle::~MeasureCircle() { RemoveLiveObject(KindCode, this); }

bool MeasureCircle::Holds(const Vector2D &point) const { return Distance(point, center) <= radius; }

bool MeasureCircle::HoldsStrictly(const Vector2D &point) const { return Distance(point, center) < radius; }

double MeasureCircle::ContactLensArea(const Contact &contact) const {
    const Ball *a = AsBall(contact.End1());
    const Ball *b = AsBall(contact.End2());
    return a != nullptr && b != nullptr && HoldsStrictly(contact.Point()) ? OverlapOf(*a, *b) : 0.0;
}

double MeasureCircle::PairLensInside(const Ball &a, const Ball &b) const {
    return HoldsStrictly(0.5 * (a.Position() + b.Position())) ? OverlapOf(a, b) : 0.0;
}

double MeasureCircle::ClumpLensArea(const Clump &clump, const Ball &ball) const {
    double area = 0.0;
    for (const Ball *other = clump.firstBall; other != nullptr; other = other->nextInClump)
        if (other != &ball)
            area += PairLensInside(ball, *other);
    return area;
}

double MeasureCircle::PorosityNow() const {
    const double R = radius;
    double solid = 0.0;
    bool insideDisk = false;
    const BallList &balls = BallList::Instance();
    for (const Ball *ball = balls.First(); ball != nullptr; ball = BallList::Next(ball)) {
        const double r = ball->radius;
        if (r <= 0.0)
            continue;
        const double d = Distance(ball->Position(), center);
        if (d + r <= R) {
            solid += DiskArea(r);
        } else if (d + R < r) {
            solid = DiskArea(R);
            insideDisk = true;
            break;
        } else if (d > 0.0) {
            solid += LensArea(r, R, d);
        }
    }
    // A circle inside one disk is all solid: the overlaps of its neighbours are no part of it.
    if (!insideDisk) {
        ContactList::Instance().ForEach([&](const Contact &contact) { solid -= ContactLensArea(contact); });
        ClumpList::Instance().ForEach([&](const Clump &clump) {
            if (clump.permanent == 0)
                return;
            for (const Ball *a = clump.firstBall; a != nullptr; a = a->nextInClump)
                for (const Ball *b = a->nextInClump; b != nullptr; b = b->nextInClump)
                    solid -= PairLensInside(*a, *b);
        });
    }
    const double p = 1.0 - solid / DiskArea(R);
    return p < 0.0 ? 0.0 : p > 1.0 ? 1.0 : p;
}

void MeasureCircle::ComputePorosity() {
    if (porosityStamp == CurrentStep())
        return;
    porosity = PorosityNow();
    porosityStamp = CurrentStep();
}

void MeasureCircle::ComputeCoordination() {
    int32_t disks = 0;
    int32_t contacts = 0;
    BallList::Instance().ForEach([&](const Ball &ball) {
        if (!HoldsStrictly(ball.Position()))
            return;
        ++disks;
        for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
            if (c->NormalForce() != 0.0)
                ++contacts;
    });
    coordination = disks != 0 ? double(contacts) / double(disks) : 0.0;
}

void MeasureCircle::ComputeSlidingFraction() {
    int32_t active = 0;
    int32_t sliding = 0;
    ContactList::Instance().ForEach([&](const Contact &contact) {
        if (!Holds(contact.Point()) || !contact.IsActive())
            return;
        ++active;
        const double limit = std::fabs(contact.NormalForce()) * contact.friction;
        if (!contact.HasBond() && 0.001 * limit >= std::fabs(std::fabs(contact.shearForce) - limit))
            ++sliding;
    });
    slidingFraction = active != 0 ? double(sliding) / double(active) : 0.0;
}

double MeasureCircle::BallSolidArea(const Ball &ball) const {
    double area = DiskArea(ball.radius);
    for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
        area -= ContactLensArea(*c);
    if (InPermanentClump(ball))
        area -= ClumpLensArea(*ball.clump, ball);
    return area;
}

void MeasureCircle::ComputeStress() {
    if (stressStamp == CurrentStep())
        return;
    double sum[4] = {};
    double diskAreas = 0.0;
    BallList::Instance().ForEach([&](const Ball &ball) {
        if (!Holds(ball.Position()))
            return;
        double sigma[4];
        ball.Stress(sigma);
        diskAreas += DiskArea(ball.radius);
        const double weight = BallSolidArea(ball);
        for (int k = 0; k < 4; ++k)
            sum[k] += weight * sigma[k];
    });
    const double factor = diskAreas > 0.0 ? (1.0 - porosity) / diskAreas : 1.0;
    for (int k = 0; k < 4; ++k)
        stress[k] = sum[k] * factor;
    stressStamp = CurrentStep();
}

void MeasureCircle::ComputeStrainRate() {
    if (strainRateStamp == CurrentStep())
        return;
    for (double &value : strainRate)
        value = 0.0;
    int n = 0;
    Vector2D meanPosition;
    Vector2D meanVelocity;
    BallList::Instance().ForEach([&](const Ball &ball) {
        if (Holds(ball.Position())) {
            ++n;
            meanPosition += ball.Position();
            meanVelocity += ball.velocity;
        }
    });
    if (n < MinStrainRateDisks)
        return;
    meanPosition *= 1.0 / n;
    meanVelocity *= 1.0 / n;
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
    const double d = xy * xy - xx * yy;
    if (std::fabs(d) < SingularDeterminant)
        return;
    strainRate[0] = (xy * yu - yy * xu) / d;
    strainRate[1] = (xy * xu - xx * yu) / d;
    strainRate[2] = (xy * yv - yy * xv) / d;
    strainRate[3] = (xy * xv - xx * yv) / d;
    strainRateStamp = CurrentStep();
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
    console << std::setw(32) << ' ';
    tensorRow(2);
}

void MeasureCircle::Save(File &stream) {
    WriteVector(stream, center);
    stream.WriteF64(radius);
    stream.WriteF64(porosity);
    stream.WriteF64(slidingFraction);
    stream.WriteF64(coordination);
    stream.WriteI32(id);
    stream.WriteI32(stressStamp);
    stream.WriteI32(strainRateStamp);
    stream.WriteI32(porosityStamp);
    for (int k = 0; k < 4; ++k) {
        stream.WriteF64(stress[k]);
        stream.WriteF64(strainRate[k]);
    }
}

void MeasureCircle::Restore(File &stream) {
    center = ReadVector2D(stream);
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
    for (int k = 0; k < 4; ++k) {
        stress[k] = stream.ReadF64();
        strainRate[k] = stream.ReadF64();
    }
}

} // namespace model2d
