#pragma once

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/module/ValueModifier.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"

#include <cstdint>
#include <span>
#include <vector>

// What a ball keyword of PROPERTY sets.
enum class BallField {
    Velocity,
    Force,
    Radius,
    Density,
    Kn,
    Ks,
    Friction,
    Shear,
    Poisson,
    Color,
    Damping,
    Displacement,
    Bending,
    Spin,
    Moment,
};

// The notifier a keyword fires once its balls are set.
enum class BallNotice { None, Velocities, Changed, Displacements };

// One keyword of the ball table: the field, its axis where the field is a vector (spin and moment are
// vectors in space only), whether the ball's contacts take the new material at once, the notifier.
struct BallPropertyEntry {
    const Message *keyword;
    BallField field;
    int axis;
    bool updatesContacts;
    BallNotice notice;
};

// What PROPERTY of balls does its own way in a dimension, defined beside the dimension's records:
//   static std::span<const BallPropertyEntry> OwnEntries();  the table's entries after the shared ones
// The dimension's UpdateContactProperties(body) is found beside its body.
template <class D> struct BallPropertySteps;

namespace ballproperty {

// The notice and the warning of the command, and the first 21 entries of the table: the same in both
// programs.
extern const ModelGeneralMessage ModifiedInBalls;
extern const ModelGeneralMessage ClumpVelocity;
std::span<const BallPropertyEntry> SharedEntries();

inline const Vector3D &SpacePoint(const Vector3D &point) { return point; }
inline Vector3D SpacePoint(const Vector2D &point) { return Vector3D(point.x, point.y, 0.0); }

// A spin or moment component: the vector's in space, the scalar itself in the plane.
inline double *RotationPart(Vector3D &rotation, int axis) { return &rotation.Component(axis); }
inline double *RotationPart(double &rotation, int) { return &rotation; }

// The real field an entry sets, or null for those with their own handling.
template <class Ball> double *RealField(Ball &ball, const BallPropertyEntry &entry) {
    switch (entry.field) {
    case BallField::Velocity:
        return &ball.Velocity().Component(entry.axis);
    case BallField::Force:
        return &ball.AppliedForce().Component(entry.axis);
    case BallField::Kn:
        return &ball.kn;
    case BallField::Ks:
        return &ball.ks;
    case BallField::Friction:
        return &ball.friction;
    case BallField::Shear:
        return &ball.MakeRare().shearModulus;
    case BallField::Poisson:
        return &ball.MakeRare().poisson;
    case BallField::Damping:
        return &ball.Damping();
    case BallField::Displacement:
        return &ball.Displacement().Component(entry.axis);
    case BallField::Spin:
        return RotationPart(ball.Spin(), entry.axis);
    case BallField::Moment:
        return RotationPart(ball.AppliedMoment(), entry.axis);
    default:
        return nullptr;
    }
}

template <class Ball> bool InRange(const Range *range, Ball &ball) {
    return range == nullptr || range->Contains(SpacePoint(ball.Position()), &ball);
}

template <class Ball, class Modifier> double NewRadius(const Ball &ball, const Modifier &value) {
    double radius = ball.Radius();
    value.Apply(radius, ball.Position());
    return radius;
}

// A new radius: the ball leaves its cells, takes its new mass and enters them again (all bodies are
// mapped anew when it leaves the grid), then finds its contacts. A radius not above 0 is refused, and
// while partitions are set one that would make the ball wider than a slab, so that no step runs with
// it.
template <class D, class Modifier> void SetRadius(typename D::Ball &ball, const Modifier &value) {
    if (ball.Kind() != BallKind)
        return;
    const double radius = NewRadius(ball, value);
    RefuseBallRadius(radius);
    RefuseUnboundedBall(SpacePoint(ball.Position()), radius);
    Par::CheckFitsSlabs(Par::State(), static_cast<int32_t>(ball.id), radius);
    ball.UnmapFromCells();
    ball.Radius() = radius;
    ball.SetMassFromDensity();
    if (ball.MapToCells())
        CellSpaceOf<D>::Instance().RemapAll();
    ball.DetectContacts();
}

// Every ball of the range can take its new radius, or the command is refused before any ball has
// changed: a radius not above 0, or one that would make a ball wider than a slab while partitions are
// set.
template <class D, class Modifier> void CheckNewRadii(const Modifier &value, const Range *range) {
    using List = typename D::BallList;
    for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
        if (ball->Kind() != BallKind || !InRange(range, *ball))
            continue;
        const double radius = NewRadius(*ball, value);
        RefuseBallRadius(radius);
        if (Par::Active())
            Par::CheckFitsSlabs(Par::State(), static_cast<int32_t>(ball->id), radius);
    }
}

template <class D, class Modifier>
void Apply(typename D::Ball &ball, const BallPropertyEntry &entry, const Modifier &value) {
    if (double *field = RealField(ball, entry)) {
        value.Apply(*field, ball.Position());
        if (entry.updatesContacts)
            UpdateContactProperties(ball);
        return;
    }
    switch (entry.field) {
    case BallField::Radius:
        SetRadius<D>(ball, value);
        break;
    case BallField::Density:
        value.Apply(ball.density, ball.Position());
        ball.SetMassFromDensity();
        break;
    case BallField::Color:
        value.ApplyToByte(ball.color, ball.Position());
        break;
    default:
        break;
    }
}

inline void FireNotice(BallNotice notice) {
    switch (notice) {
    case BallNotice::Velocities:
        NotifyBallVelocities();
        break;
    case BallNotice::Changed:
        NotifyBallsChanged();
        break;
    case BallNotice::Displacements:
        NotifyBallDisplacements();
        break;
    case BallNotice::None:
        break;
    }
}

// The dimension's table in match order.
template <class D> const std::vector<BallPropertyEntry> &Entries() {
    static const std::vector<BallPropertyEntry> entries = [] {
        std::vector<BallPropertyEntry> table(SharedEntries().begin(), SharedEntries().end());
        const std::span<const BallPropertyEntry> own = BallPropertySteps<D>::OwnEntries();
        table.insert(table.end(), own.begin(), own.end());
        return table;
    }();
    return entries;
}

// The table's keywords, ended by null, for the keyword reader.
template <class D> const Message *const *Keywords() {
    static const std::vector<const Message *> keywords = [] {
        std::vector<const Message *> list;
        for (const BallPropertyEntry &entry : Entries<D>())
            list.push_back(entry.keyword);
        list.push_back(nullptr);
        return list;
    }();
    return keywords.data();
}

} // namespace ballproperty

// The ball part of PROPERTY: one keyword of the dimension's table and its value for every ball the
// range accepts, in list order. Answers 0 when it handled a group, else the keyword reader's code.
template <class D> int BallPropertyCommandOf(Command &command, Console &console, const Range *range) {
    using namespace ballproperty;
    using List = typename D::BallList;
    int property = 0;
    if (const int code = command.MatchKeywordList(Keywords<D>(), &property))
        return code;
    const BallPropertyEntry &entry = Entries<D>()[property - 1];
    ValueModifierOf<typename D::Vector> value;
    value.Parse(command);
    if (entry.field == BallField::Radius)
        CheckNewRadii<D>(value, range);
    const bool motion = entry.field == BallField::Velocity || entry.field == BallField::Spin;
    int32_t count = 0;
    bool refused = false;
    for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
        if (!InRange(range, *ball))
            continue;
        if (motion && ball->clump != nullptr) {
            refused = true;
            continue;
        }
        if (entry.field == BallField::Bending) {
            double a = 0.0;
            value.Apply(a, ball->Position());
            if (ball->SetBending(a))
                ++count;
            continue;
        }
        ++count;
        Apply<D>(*ball, entry, value);
    }
    const String number = IntToString(count);
    console.WriteNoticeLine(
        FormatMessageArgs(ModifiedInBalls.Text(), entry.keyword->Text(), number.Text()).Text());
    if (refused)
        console.WriteWarningLine(ClumpVelocity.Text());
    // The nodes of the dimension's brick model take velocities and displacements.
    if (typename D::BrickModel *bricks = D::BrickModelSlot()) {
        const int32_t component = entry.field == BallField::Velocity       ? entry.axis
                                  : entry.field == BallField::Displacement ? D::Axes + entry.axis
                                                                           : -1;
        bricks->SetNodeProperty(component, value, range);
    }
    FireNotice(entry.notice);
    return ReadOk;
}
