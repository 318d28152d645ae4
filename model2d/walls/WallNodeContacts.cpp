#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/WallNodes.h"

// Which contacts a disk keeps with a wall of nodes: one for each segment or node it touches, so that a
// disk in a concave corner is held by both sides, each contact with its own shear force.

namespace model2d {

namespace {

// Beyond the radius, in cell tolerances: a contact is made within it.
constexpr double ContactReach = 2.83;

using Touch = NodeFeature::Touch;

double Along(const WallNode &start, const Vector2D &q) {
    return (q - start.position).Dot(Vector2D(-start.normal.y, start.normal.x));
}

// Not on the normal's side of the segment that starts at the node (a side is measured from any point
// of its line).
bool OnTouchingSide(const WallNode &start, const Vector2D &from, const Vector2D &q) {
    return (q - from).Dot(start.normal) <= 0.0;
}

// Whether the disk reaches the feature from its touching side: a segment within reach of its line, a
// node within reach and not behind either of its segments.
bool Reaches(const NodeFeature &feature, const Vector2D &q, double reach) {
    const WallNode *node = feature.node;
    switch (feature.touch) {
    case Touch::Segment: {
        const double side = (q - node->position).Dot(node->normal);
        return side <= 0.0 && side + reach >= 0.0;
    }
    case Touch::Node:
        return (q - node->position).Length() < reach &&
               (node->prev == nullptr || OnTouchingSide(*node->prev, node->position, q)) &&
               (node->next == nullptr || OnTouchingSide(*node, node->position, q));
    default:
        return false;
    }
}

NodeFeature HeldFeature(const Contact &c, const Vector2D &q) {
    return c.segment != nullptr ? WallNodeList::FeatureFrom(c.segment, q) : NodeFeature{};
}

// Whether another contact of the disk with the wall holds the feature, and is preferred to this one:
// one that holds it already (its segment the feature's node), or one before it in the disk's chain
// when neither does.
bool Outranked(const Contact &c, const Ball &ball, const NodeFeature &feature) {
    bool before = true;
    for (const Contact *other = ball.contacts; other != nullptr; other = other->NextAt(&ball)) {
        if (other == &c) {
            before = false;
            continue;
        }
        if (other->end2 != c.end2 || HeldFeature(*other, ball.position) != feature)
            continue;
        if (other->segment == feature.node || (before && c.segment != feature.node))
            return true;
    }
    return false;
}

bool Held(const Body &wall, const Ball &ball, const NodeFeature &feature) {
    for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
        if (c->end2 == &wall && HeldFeature(*c, ball.position) == feature)
            return true;
    return false;
}

} // namespace

NodeFeature WallNodeList::FeatureFrom(WallNode *held, const Vector2D &q) {
    if (held->next == nullptr) {
        // The end of an open list: its node, or the last segment.
        WallNode *p = held->prev;
        if (p == nullptr)
            return {Touch::Nothing, held};
        const double f = Along(*p, q);
        if (f > p->length)
            return {Touch::Node, held};
        return f < 0.0 ? NodeFeature{Touch::Nothing, held} : NodeFeature{Touch::Segment, p};
    }
    const double f = Along(*held, q);
    if (f < 0.0) {
        WallNode *p = held->prev;
        if (p == nullptr || Along(*p, q) > p->length)
            return {Touch::Node, held};
        return {Along(*p, q) < 0.0 ? Touch::Nothing : Touch::Segment, p};
    }
    if (f > held->length) {
        WallNode *e = held->next;
        if (e->next == nullptr || Along(*e, q) < 0.0)
            return {Touch::Node, e};
        return {Along(*e, q) > e->length ? Touch::Nothing : Touch::Segment, e};
    }
    return {Touch::Segment, held};
}

void WallNodeList::KeepContacts(Body &wall, Ball &ball, bool lineWall) const {
    const Vector2D q = ball.position;
    const double reach = ball.radius + ContactReach * ModelState::Instance().tolerance;
    for (Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball)) {
        if (c->end2 != &wall || c->bonded != 0 || (!lineWall && HasParallelBond(*c)))
            continue;
        const NodeFeature feature = HeldFeature(*c, q);
        if (!Reaches(feature, q, reach) || Outranked(*c, ball, feature)) {
            Contact::Delete(c);
            return;
        }
    }
    // Every feature is found from its own node, so each once.
    for (WallNode *node = nodes; node != nullptr; node = Following(node)) {
        const NodeFeature feature = FeatureFrom(node, q);
        if (feature.node != node || !Reaches(feature, q, reach) || Held(wall, ball, feature))
            continue;
        Contact *contact = Contact::Link(ball, wall);
        contact->segment = node;
        if (lineWall)
            contact->segment2 = node;
        contact->normal = ContactNormal(*contact, ball);
        contact->Announce();
    }
}

} // namespace model2d
