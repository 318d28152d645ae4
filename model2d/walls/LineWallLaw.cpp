#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallLaw.h"

// The geometry of a contact with a list of wall nodes: the contact follows the disk from segment to
// segment, and a disk past an end or a convex corner touches the node itself.

namespace model2d {

namespace {

Vector2D Tangent(const Vector2D &n) { return Vector2D(-n.y, n.x); }

// Whether another contact of the disk with the same wall keeps its segment at the node.
bool HeldByAnother(const Contact &c, const Ball &ball, const WallNode *node) {
    for (const Contact *other = ball.contacts; other != nullptr; other = other->NextAt(&ball))
        if (other != &c && other->end2 == c.end2 && other->segment == node)
            return true;
    return false;
}

void SegmentStep(const WallNode &g, const Ball &ball, double wallSpin, WallContactStep &step) {
    const Vector2D n = g.normal;
    const Vector2D u = Tangent(n);
    const Vector2D q = ball.position;
    const double f = (q - g.position).Dot(u);
    const double d = (q - g.position).Dot(n) + ball.radius;
    const double t = f / g.length;
    const Vector2D wallVelocity = (1.0 - t) * g.velocity + t * g.next->velocity + wallSpin * (d / 2.0) * u;
    const Vector2D dv = wallVelocity - ball.velocity;
    step.normal = n;
    step.overlap = d;
    step.point = g.position + f * u + (d / 2.0) * n;
    step.normalVelocity = dv.Dot(n);
    step.shearVelocity = dv.Dot(u) - (ball.radius - d / 2.0) * ball.spin;
}

// False, with nothing to apply, when the disk is clear of the node.
bool NodeStep(const WallNode &node, const Ball &ball, WallNodeList::NodePoint point, WallContactStep &step) {
    const Vector2D towards = node.position - ball.position;
    const double e = towards.Length();
    const double d = ball.radius - e;
    if (d <= 0.0 || e == 0.0)
        return false;
    const Vector2D n = towards * (1.0 / e);
    const Vector2D dv = node.velocity - ball.velocity;
    step.normal = n;
    step.overlap = d;
    step.point = point == WallNodeList::NodePoint::AtNode ? node.position : node.position + (d / 2.0) * n;
    step.normalVelocity = dv.Dot(n);
    step.shearVelocity = dv.Dot(Tangent(n)) - (ball.radius - d) * ball.spin;
    return true;
}

} // namespace

bool WallNodeList::ContactStep(Contact &c, const Ball &ball, double wallSpin, NodePoint point,
                               WallContactStep &step) {
    const NodeFeature feature = c.segment != nullptr ? FeatureFrom(c.segment, ball.position) : NodeFeature{};
    if (feature.node != c.segment) {
        // The disk has gone on to a feature that another contact may hold already: then that one acts
        // there, and this one, left behind, goes at the next detection.
        if (HeldByAnother(c, ball, feature.node)) {
            c.ClearForces();
            return false;
        }
        c.segment = feature.node;
    }
    if (feature.touch == NodeFeature::Touch::Segment) {
        SegmentStep(*feature.node, ball, wallSpin, step);
        if (step.overlap <= 0.0)
            c.ClearForces();
    } else if (feature.touch == NodeFeature::Touch::Nothing || !NodeStep(*feature.node, ball, point, step)) {
        c.ClearForces();
        return false;
    }
    return true;
}

Vector2D WallNodeList::ContactNormal(Contact &c, const Ball &ball) {
    WallNode *const segment = c.segment;
    WallContactStep step;
    const bool touches = ContactStep(c, ball, 0.0, NodePoint::AtNode, step);
    c.segment = segment;
    return touches ? step.normal : Vector2D();
}

void LineWall::ForceDisplacement(Contact &c) {
    Ball &ball = static_cast<Ball &>(*c.end1);
    WallContactStep step;
    if (ContactStep(c, ball, spin, NodePoint::MidOverlap, step))
        ApplyWallLaw(c, ball, *this, origin, step, WallLawKind::Line);
}

} // namespace model2d
