// Bending pairs: two bonded contacts of a ball that meet at an obtuse angle, with a stiffness through
// which the ball and its two neighbours push each other every step.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"

#include <cmath>
#include <vector>

namespace {

const ModelErrorMessage CorruptData("Corrupt data structure");

// Only the first contacts of a ball's chain take part in its pairs.
constexpr size_t MostContacts = 50;

double RadiusOf(const Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body)->radius : 0.0;
}

// The contact's normal turned to point away from the ball.
Vector3D NormalAwayFrom(const Contact &contact, const Ball &ball) {
    return contact.End2() == &ball ? -1.0 * contact.Normal() : contact.Normal();
}

double Cosine(const Contact &first, const Contact &second, const Ball &ball) {
    return NormalAwayFrom(first, ball).Dot(NormalAwayFrom(second, ball));
}

// a R^2 (kn + A) |cos| sqrt|1 - cos^2|, with the means of both contacts' stiffnesses and R the mean
// of the radii of the second contact's two balls and of the ball.
double PairStiffness(double a, const Contact &first, const Contact &second, const Ball &ball, double cos) {
    const double r = (RadiusOf(second.End1()) + RadiusOf(second.End2()) + ball.radius) / 3.0;
    const double kn = (first.Kn() + second.Kn()) / 2.0;
    const double area = (first.ParallelBondNormalStiffness() + second.ParallelBondNormalStiffness()) / 2.0;
    return a * r * r * (kn + area) * std::fabs(cos) * std::sqrt(std::fabs(1.0 - cos * cos));
}

bool BothBonded(const Contact &first, const Contact &second) {
    return (first.Bonded() && second.Bonded()) ||
           (first.GetParallelBond() != nullptr && second.GetParallelBond() != nullptr);
}

Ball *OtherBall(const Contact &contact, const Ball &ball) {
    Body *other = contact.OtherEnd(&ball);
    return other != nullptr && other->Kind() == BallKind ? static_cast<Ball *>(other) : nullptr;
}

} // namespace

bool Ball::SetBending(double a) {
    if (a == 0.0) {
        const bool any = bending != nullptr;
        FreeBendingPairs();
        return any;
    }
    if (bending != nullptr) {
        for (BendingPair *pair = bending; pair != nullptr; pair = pair->next)
            pair->stiffness = PairStiffness(a, *pair->first, *pair->second, *this,
                                            Cosine(*pair->first, *pair->second, *this));
        return true;
    }
    std::vector<Contact *> bonded;
    for (Contact *c = contacts; c != nullptr && bonded.size() < MostContacts; c = c->NextAt(this)) {
        if (c->End1() != this && c->End2() != this)
            throw TVRExcept(CorruptData.Text());
        if ((c->Bonded() || c->GetParallelBond() != nullptr) && c->GetUserModel() == nullptr)
            bonded.push_back(c);
    }
    for (size_t i = 0; i < bonded.size(); ++i) {
        for (size_t k = i + 1; k < bonded.size(); ++k) {
            const double cos = Cosine(*bonded[i], *bonded[k], *this);
            if (cos >= 0.0)
                continue;
            bending = new BendingPair{bending, bonded[i], bonded[k], 0.0,
                                      PairStiffness(a, *bonded[i], *bonded[k], *this, cos)};
        }
    }
    return bending != nullptr;
}

void Ball::ApplyBending() {
    const double dt = ModelState::Instance().timestep;
    for (BendingPair **link = &bending; *link != nullptr;) {
        BendingPair *pair = *link;
        Ball *a = pair->first != nullptr ? OtherBall(*pair->first, *this) : nullptr;
        Ball *c = pair->second != nullptr ? OtherBall(*pair->second, *this) : nullptr;
        if (a == nullptr || c == nullptr || !BothBonded(*pair->first, *pair->second)) {
            *link = pair->next;
            delete pair;
            continue;
        }
        const Vector3D dvA = a->velocity - velocity;
        const Vector3D dvC = c->velocity - velocity;
        const double k1 = 1.0 / (radius + a->radius);
        const double k2 = 1.0 / (radius + c->radius);
        pair->force += pair->stiffness * dt * (k1 * dvC.Dot(dvA) - k2 * dvC.Dot(dvC));
        const double f = pair->force;
        a->force -= k1 * f * dvC;
        c->force += k2 * f * dvC;
        force += (k1 - k2) * f * dvC;
        link = &pair->next;
    }
}
