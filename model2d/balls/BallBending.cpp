// The disk's bending pairs and its stress: what its bonded contacts make of the forces on it.

#include "model/balls/BallBendingOf.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"

#include <numbers>

namespace model2d {

namespace {

using Bending = BendingOf<Dim2>;

Ball *OtherDisk(const Contact &contact, const Ball &disk) {
    Body *other = contact.OtherEnd(&disk);
    return other != nullptr && other->Kind() == BallKind ? static_cast<Ball *>(other) : nullptr;
}

// The z component of u × v.
double Cross(const Vector2D &u, const Vector2D &v) { return u.x * v.y - u.y * v.x; }

} // namespace

bool Ball::SetBending(double value) { return Bending::Set(*this, value); }

void Ball::DropBendingOf(const Contact *contact) { Bending::Drop(*this, contact); }

// The pair's moment grows with the turn of the two neighbours about the disk; each neighbour is pushed
// across its bond, the disk takes the opposite of both pushes.
void Ball::ApplyBending() {
    const double dt = ModelState::Instance().timestep;
    for (BendingPair **link = &bending; *link != nullptr;) {
        BendingPair *pair = *link;
        Ball *p = pair->first != nullptr ? OtherDisk(*pair->first, *this) : nullptr;
        Ball *q = pair->second != nullptr ? OtherDisk(*pair->second, *this) : nullptr;
        if (p == nullptr || q == nullptr || !Bending::BothBonded(*pair->first, *pair->second)) {
            *link = pair->next;
            delete pair;
            continue;
        }
        const Vector2D u = Bending::NormalAwayFrom(*pair->first, *this);
        const Vector2D w = Bending::NormalAwayFrom(*pair->second, *this);
        const double l1 = radius + p->radius;
        const double l2 = radius + q->radius;
        pair->force += pair->stiffness * dt *
                       (Cross(u, p->velocity - velocity) / l1 - Cross(w, q->velocity - velocity) / l2);
        const double m = pair->force;
        const Vector2D onP = (m / l1) * Vector2D(u.y, -u.x);
        const Vector2D onQ = (m / l2) * Vector2D(-w.y, w.x);
        p->force += onP;
        q->force += onQ;
        force -= onP + onQ;
        link = &pair->next;
    }
}

// Over the disk's area π r², also in disk mode: each loaded disk contact adds its force at the contact
// point.
void Ball::Stress(double sigma[4]) const {
    for (int i = 0; i < 4; ++i)
        sigma[i] = 0.0;
    const double area = std::numbers::pi * radius * radius;
    for (const Contact *c = contacts; c != nullptr; c = c->NextAt(this)) {
        const Ball *other = OtherDisk(*c, *this);
        const ParallelBond *bond = c->GetParallelBond();
        if (other == nullptr || (c->normalForce == 0.0 && bond == nullptr))
            continue;
        const Vector2D n = UnitVector2D(other->position - position);
        const double e = (c->point - position).Length() / area;
        // The contact's normal and shear force, then the bond's, along n and the tangent.
        const auto add = [&](double normal, double shear) {
            const double fx = normal * n.x - shear * n.y;
            const double fy = normal * n.y + shear * n.x;
            sigma[0] -= e * n.x * fx;
            sigma[1] -= e * n.x * fy;
            sigma[2] -= e * n.y * fx;
            sigma[3] -= e * n.y * fy;
        };
        add(c->normalForce, c->shearForce);
        if (bond != nullptr)
            add(bond->normalForce, bond->shearForce);
    }
}

} // namespace model2d
