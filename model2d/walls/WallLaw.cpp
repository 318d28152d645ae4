/*
 * Computes the force between a disk and a wall and books it on both bodies.
 * Wall::ForceDisplacement builds the contact geometry and relative velocity of a rigidly moving
 * wall and hands them to ApplyWallLaw. That runs the contact's user model or the built-in law,
 * then damping, and only afterwards adds forces, moments, slip work and stiffness sums.
 */
#include "model2d/walls/WallLaw.h"

#include "lawbase/ContactModel.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ContactLaw.h"
#include "model2d/walls/Wall.h"

#include <algorithm>

namespace model2d {

namespace {

double Cross(const Vector2D &a, const Vector2D &b) { return a.x * b.y - a.y * b.x; }

// Projects the contact stiffnesses on the axes: n = (0.6, 0.8) adds 0.36 kn + 0.64 ks to x. For a
// unit normal 1 - xx equals yy, so the two forms differ only by rounding.
void AddStiffness(Ball &ball, const Vector2D &n, double kn, double ks, bool lineWall) {
    const double xx = n.x * n.x;
    const double yy = n.y * n.y;
    ball.stiffnessSum.x += (lineWall ? yy : 1.0 - xx) * ks + xx * kn;
    ball.stiffnessSum.y += (lineWall ? xx : 1.0 - yy) * ks + yy * kn;
    ball.rotStiffnessSum += ball.radius * ball.radius * ks;
}

} // namespace

std::optional<Vector2D> ApplyWallLaw(Contact &c, Ball &ball, Body &wall, const Vector2D &centre,
                                     const WallContactStep &step, WallLawKind kind) {
    const bool lineWall = kind != WallLawKind::Rigid;
    const double overlap = step.overlap;
    const double vn = step.normalVelocity;
    const double vs = step.shearVelocity;
    const Vector2D n = step.normal;
    c.point = step.point;
    c.normal = n;
    // Taken before the law runs, because the law may replace the shear force and the slip work
    // needs the old one.
    const double oldShear = c.shearForce;
    PairForces forces;
    if (ContactModel *model = c.GetUserModel()) {
        if (!UserLaw(c, *model, overlap, vn, vs, wall.spin - ball.spin, false, forces))
            return std::nullopt;
    } else {
        if (overlap <= 0.0) {
            c.ClearForces();
            return std::nullopt;
        }
        BuiltInLaw(c, overlap, vn, vs, LawSetting{2.0 * overlap, ball.mass, false}, forces);
    }
    if (c.dampingMode == 0)
        DampModeZero(c, vn, vs, false, forces);
    // Comes after the damping, so that a pull from either source is cut to zero, and before fn is
    // read.
    if (kind == WallLawKind::Old && c.normalNoTension == 1)
        c.normalForce = std::max(c.normalForce, 0.0);

    const double fn = c.normalForce;
    const double fu = forces.applied;
    // This is fn along n plus fu along (-n.y, n.x). With n = (0, -1), fn = 10 and fu = 2 the wall
    // gets (2, -10) and the disk the opposite.
    const Vector2D f(n.x * fn - n.y * fu, n.y * fn + n.x * fu);
    AddForceScale(ball, f);
    ball.force -= f;
    // The disk's lever runs to the middle of the overlap, whatever step.point is; the wall's
    // moment does use step.point.
    ball.moment -= fu * (ball.radius - overlap / 2.0) + forces.moment;
    const double m = Cross(step.point - centre, f) + forces.moment;
    // A disk with a partition image meets the wall in two processes: each gives half.
    const double share = ball.image != nullptr ? 0.5 : 1.0;
    wall.force += share * f;
    wall.moment += share * m;
    AddSlipWork(c, oldShear, vs, forces.ks, lineWall);
    if (ModelState::Instance().stiffnessDue)
        AddStiffness(ball, n, forces.kn, forces.ks, lineWall);
    // The whole force, even where the wall was given only half.
    return f;
}

// The plain law: the wall's type gives the normal and overlap, the wall moves rigidly about its origin.
void Wall::ForceDisplacement(Contact &c) {
    Ball &ball = static_cast<Ball &>(*c.end1);
    WallContactStep step;
    ContactGeometry(c, step.normal, step.overlap);
    if (step.overlap <= 0.0) {
        c.ClearForces();
        return;
    }
    const Vector2D n = step.normal;
    const Vector2D t(-n.y, n.x);
    const double arm = ball.radius - step.overlap / 2.0;
    step.point = ball.position + arm * n;
    const Vector2D r = step.point - origin;
    const Vector2D wallVelocity(velocity.x - spin * r.y, velocity.y + spin * r.x);
    // Wall minus disk, both at the contact point, so a negative normal component means that they
    // are closing.
    const Vector2D dv = wallVelocity - (ball.velocity + ball.spin * arm * t);
    step.normalVelocity = dv.Dot(n);
    step.shearVelocity = dv.Dot(t);
    if (const std::optional<Vector2D> f = ApplyWallLaw(c, ball, *this, origin, step, WallLawKind::Rigid))
        AddRadialForce(*f, step.normal);
}

} // namespace model2d
