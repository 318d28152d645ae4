// Bending pairs: two bonded contacts of a ball that meet at an obtuse angle, with a stiffness through
// which the ball and its two neighbours push each other every step.

#include "model/balls/Ball.h"
#include "model/balls/BallBendingOf.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"

namespace {

using Bending = BendingOf<Dim3>;

Ball *OtherBall(const Contact &contact, const Ball &ball) {
    Body *other = contact.OtherEnd(&ball);
    return other != nullptr && other->Kind() == BallKind ? static_cast<Ball *>(other) : nullptr;
}

} // namespace

bool Ball::SetBending(double a) { return Bending::Set(*this, a); }

void Ball::ApplyBending() {
    const double dt = ModelState::Instance().timestep;
    for (BendingPair **link = &bending; *link != nullptr;) {
        BendingPair *pair = *link;
        Ball *a = pair->first != nullptr ? OtherBall(*pair->first, *this) : nullptr;
        Ball *c = pair->second != nullptr ? OtherBall(*pair->second, *this) : nullptr;
        if (a == nullptr || c == nullptr || !Bending::BothBonded(*pair->first, *pair->second)) {
            *link = pair->next;
            delete pair;
            continue;
        }
        const Vector3D dvA = a->Velocity() - Velocity();
        const Vector3D dvC = c->Velocity() - Velocity();
        const double k1 = 1.0 / (Radius() + a->Radius());
        const double k2 = 1.0 / (Radius() + c->Radius());
        pair->force += pair->stiffness * dt * (k1 * dvC.Dot(dvA) - k2 * dvC.Dot(dvC));
        const double f = pair->force;
        a->Force() -= k1 * f * dvC;
        c->Force() += k2 * f * dvC;
        Force() += (k1 - k2) * f * dvC;
        link = &pair->next;
    }
}
