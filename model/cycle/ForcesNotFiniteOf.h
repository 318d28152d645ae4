#pragma once

// Where a run stops because the motion or the forces are no longer finite, written once for both
// programs: the force sums and contact forces that are not finite hold nothing a listing or the next run
// could use, so they are cleared, as those of a pair that parts.

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

#include <cmath>
#include <cstdint>

inline bool AllFinite(double value) { return std::isfinite(value); }
inline bool AllFinite(const Vector2D &v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool AllFinite(const Vector3D &v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Clears every ball's force and moment sums that are not finite; false when none were, else true with the
// id of the first such ball in list order, and every contact's forces that are not finite cleared too
// (finite(contact) says whether they are, clear(contact) clears them). A contact's force goes into the
// sums of its balls: while those are finite, so are the contacts', which are then not walked.
template <class D, class ContactFinite, class ClearContact>
bool ClearForcesNotFiniteOf(int32_t &ballId, const ContactFinite &finite, const ClearContact &clear) {
    bool found = false;
    using Balls = typename D::BallList;
    for (typename D::Ball *ball = Balls::Instance().First(); ball != nullptr; ball = Balls::Next(ball)) {
        if (AllFinite(ball->Force()) && AllFinite(ball->Moment()) && AllFinite(ball->ForceScale()))
            continue;
        if (!found)
            ballId = ball->id;
        found = true;
        ball->Force() = typename D::Vector();
        ball->Moment() = typename D::Rotation();
        ball->ForceScale() = 0.0;
    }
    if (!found)
        return false;
    using Contacts = typename D::ContactList;
    for (typename D::Contact *c = Contacts::Instance().First(); c != nullptr; c = Contacts::Next(c))
        if (!finite(*c))
            clear(*c);
    return true;
}
