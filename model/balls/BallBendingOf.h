#pragma once

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"

#include <cmath>
#include <cstddef>
#include <vector>

// The bending pairs of a ball, written once for both programs: two bonded contacts of the ball that
// meet at an obtuse angle, with a stiffness through which the ball and its two neighbours push each
// other every step (each dimension's Ball::ApplyBending). The contacts of both programs answer
// HasParallelBond and ParallelBondNormalStiffness.
template <class D> struct BendingOf {
    using Body = typename D::Body;
    using Ball = typename D::Ball;
    using Contact = typename D::Contact;
    using BendingPair = typename D::BendingPair;
    using Vector = typename D::Vector;

    // Only the first contacts of a ball's chain take part in its pairs.
    static constexpr std::size_t MostContacts = 50;

    static double RadiusOf(const Body *body) {
        return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body)->Radius() : 0.0;
    }

    // The contact's normal turned to point away from the ball.
    static Vector NormalAwayFrom(const Contact &contact, const Ball &ball) {
        return contact.End2() == &ball ? -1.0 * contact.Normal() : contact.Normal();
    }

    static double Cosine(const Contact &first, const Contact &second, const Ball &ball) {
        return NormalAwayFrom(first, ball).Dot(NormalAwayFrom(second, ball));
    }

    // a R^2 (kn + A) |cos| sqrt|1 - cos^2|, with the means of both contacts' stiffnesses and R the mean
    // of the radii of the second contact's two balls and of the ball.
    static double PairStiffness(double a, const Contact &first, const Contact &second, const Ball &ball,
                                double cos) {
        const double r = (RadiusOf(second.End1()) + RadiusOf(second.End2()) + ball.Radius()) / 3.0;
        const double kn = (first.Kn() + second.Kn()) / 2.0;
        const double area =
            (first.ParallelBondNormalStiffness() + second.ParallelBondNormalStiffness()) / 2.0;
        return a * r * r * (kn + area) * std::fabs(cos) * std::sqrt(std::fabs(1.0 - cos * cos));
    }

    static bool BothBonded(const Contact &first, const Contact &second) {
        return (first.Bonded() && second.Bonded()) || (HasParallelBond(first) && HasParallelBond(second));
    }

    // a = 0 frees the pairs; pairs the ball has take the new stiffness; else pairs are made from the
    // first 50 bonded contacts without a user model, each at the front. True when the ball has pairs
    // (with a = 0: had).
    static bool Set(Ball &ball, double a) {
        if (a == 0.0) {
            const bool any = ball.bending != nullptr;
            FreeAll(ball);
            return any;
        }
        if (ball.bending != nullptr) {
            for (BendingPair *pair = ball.bending; pair != nullptr; pair = pair->next)
                pair->stiffness = PairStiffness(a, *pair->first, *pair->second, ball,
                                                Cosine(*pair->first, *pair->second, ball));
            return true;
        }
        static const ModelErrorMessage corruptData("Corrupt data structure");
        std::vector<Contact *> bonded;
        for (Contact *c = ball.contacts; c != nullptr && bonded.size() < MostContacts; c = c->NextAt(&ball)) {
            if (c->End1() != &ball && c->End2() != &ball)
                throw TVRExcept(corruptData.Text());
            if ((c->Bonded() || HasParallelBond(*c)) && c->GetUserModel() == nullptr)
                bonded.push_back(c);
        }
        for (std::size_t i = 0; i < bonded.size(); ++i) {
            for (std::size_t k = i + 1; k < bonded.size(); ++k) {
                const double cos = Cosine(*bonded[i], *bonded[k], ball);
                if (cos >= 0.0)
                    continue;
                ball.bending = new BendingPair{ball.bending, bonded[i], bonded[k], 0.0,
                                               PairStiffness(a, *bonded[i], *bonded[k], ball, cos)};
            }
        }
        return ball.bending != nullptr;
    }

    // Frees every pair that holds the contact: a pair must not outlive its contact.
    static void Drop(Ball &ball, const Contact *contact) {
        for (BendingPair **link = &ball.bending; *link != nullptr;) {
            BendingPair *pair = *link;
            if (pair->first == contact || pair->second == contact) {
                *link = pair->next;
                delete pair;
            } else {
                link = &pair->next;
            }
        }
    }

    static void FreeAll(Ball &ball) {
        while (ball.bending != nullptr) {
            BendingPair *next = ball.bending->next;
            delete ball.bending;
            ball.bending = next;
        }
    }
};
