#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallLaw.h"

// The geometry of a contact with a list of wall nodes: the contact follows the disk from segment to
// segment, and a disk past an end or a convex corner touches the node itself.

namespace model2d {

namespace {

Vector2D Tangent(const Vector2D &n) { return Vector2D(-n.y, n.x); }

double Along(const WallNode &start, const Vector2D &q) {
    return (q - start.position).Dot(Tangent(start.normal));
}

// What the contact touches this step.
enum class Touch { Segment, Node, Nothing };

struct Feature {
    Touch touch = Touch::Nothing;
    WallNode *node = nullptr;
};

// Where the contact moves from the segment that starts at s (which has a next node).
Feature FollowSegment(Contact &c, WallNode *s, const Vector2D &q) {
    const double f = Along(*s, q);
    if (f < 0.0) {
        WallNode *p = s->prev;
        if (p == nullptr || Along(*p, q) > p->length)
            return {Touch::Node, s};
        c.segment = p;
        return Along(*p, q) < 0.0 ? Feature{} : Feature{Touch::Segment, p};
    }
    if (f > s->length) {
        WallNode *e = s->next;
        if (e->next == nullptr || Along(*e, q) < 0.0)
            return {Touch::Node, e};
        c.segment = e;
        return Along(*e, q) > e->length ? Feature{} : Feature{Touch::Segment, e};
    }
    return {Touch::Segment, s};
}

// From the end node s of an open list: the last segment or the node.
Feature FollowEnd(Contact &c, WallNode *s, const Vector2D &q) {
    WallNode *p = s->prev;
    if (p == nullptr)
        return {};
    const double f = Along(*p, q);
    if (f > p->length)
        return {Touch::Node, s};
    if (f < 0.0)
        return {};
    c.segment = p;
    return {Touch::Segment, p};
}

double SegmentOverlap(const WallNode &start, const Ball &ball) {
    return (ball.position - start.position).Dot(start.normal) + ball.radius;
}

bool Beside(const WallNode &start, const Vector2D &q) {
    const double f = Along(start, q);
    return f >= 0.0 && f <= start.length;
}

// A disk in a concave corner lies beside both segments; the contact keeps to the one it reaches
// deeper into, or the disk would sink through the other (which the contact, one per disk and wall,
// never sees) until it comes out past the segment's end with the whole overlap at once.
WallNode *DeeperNeighbour(Contact &c, WallNode *s, const Ball &ball) {
    WallNode *deepest = s;
    double deepestOverlap = SegmentOverlap(*s, ball);
    for (WallNode *other : {s->prev, s->next}) {
        if (other == nullptr || other->next == nullptr || other == s || !Beside(*other, ball.position))
            continue;
        const double overlap = SegmentOverlap(*other, ball);
        if (overlap > deepestOverlap) {
            deepest = other;
            deepestOverlap = overlap;
        }
    }
    c.segment = deepest;
    return deepest;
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
    WallNode *s = c.segment;
    const Feature feature = s == nullptr         ? Feature{}
                            : s->next != nullptr ? FollowSegment(c, s, ball.position)
                                                 : FollowEnd(c, s, ball.position);
    if (feature.touch == Touch::Segment) {
        SegmentStep(*DeeperNeighbour(c, feature.node, ball), ball, wallSpin, step);
        if (step.overlap <= 0.0)
            c.ClearForces();
    } else if (feature.touch == Touch::Nothing || !NodeStep(*feature.node, ball, point, step)) {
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

Vector2D LineWall::NewContactNormal(Contact &c) {
    return ContactNormal(c, static_cast<const Ball &>(*c.end1));
}

void LineWall::ForceDisplacement(Contact &c) {
    Ball &ball = static_cast<Ball &>(*c.end1);
    WallContactStep step;
    if (ContactStep(c, ball, spin, NodePoint::MidOverlap, step))
        ApplyWallLaw(c, ball, *this, origin, step, WallLawKind::Line);
}

} // namespace model2d
