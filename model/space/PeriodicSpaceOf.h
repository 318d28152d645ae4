#pragma once

// The periodic space, written once for both programs: a ball that reaches across a face of the box is
// a master with images shifted by the box's lengths, and a master whose centre leaves the box hands
// its role to the image inside. Direction bits: 2 x, 4 y, 8 z; bit 0 marks a master.

#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"

#include <array>
#include <cstdint>

// "Ball is outside Periodic Space", and "Error number %1 in Periodic logic" for 2, 3 and 5.
[[noreturn]] void RefuseOutsidePeriodic();
[[noreturn]] void RaisePeriodicLogicError(int number);
// The balls-changed notifier.
void NotifyBallsChanged();

template <class D> struct PeriodicSpaceOf {
    using Ball = typename D::Ball;
    using Contact = typename D::Contact;
    using Vector = typename D::Vector;

    static constexpr int32_t Master = 1;
    static constexpr int32_t Directions = D::Axes == 3 ? 14 : 6;

    static bool IsMaster(const Ball &ball) { return (ball.periodicFlags & Master) != 0; }
    static bool IsPeriodicImage(const Ball &ball) {
        return (ball.periodicFlags & Directions) != 0 && (ball.periodicFlags & Master) == 0;
    }

    // A master's images deleted with it.
    static void DeleteImages(Ball &ball) {
        while (ball.images != nullptr) {
            Ball *image = ball.images;
            ball.images = image->images;
            DestroyImage(image);
        }
    }

    // The update of every ball that is not an image, after the law of motion.
    static void Wrap() {
        const ModelState &state = ModelState::Instance();
        const Vector length = BoxLength(state);
        for (Ball *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball)) {
            if (IsPeriodicImage(*ball))
                continue;
            WrapBall(*ball, state, length);
        }
    }

    // A master makes and drops images to match its direction bits; shift is +1 near a lower face, -1
    // near an upper one.
    static void MaintainImages(Ball &ball, const Vector &shift) {
        const ModelState &state = ModelState::Instance();
        if (!state.periodicOn)
            return;
        const int32_t faces = ball.periodicFlags & Directions;
        bool wanted[Combinations.size()] = {};
        for (size_t c = 0; c < Combinations.size(); ++c) {
            const int32_t bits = Combinations[c];
            if ((bits & faces) == bits) {
                wanted[c] = true;
                for (Ball *image = ball.images; image != nullptr; image = image->images)
                    wanted[c] = wanted[c] && image->periodicFlags != bits;
                continue;
            }
            for (Ball **link = &ball.images; *link != nullptr;) {
                Ball *image = *link;
                if (image->periodicFlags != bits) {
                    link = &image->images;
                    continue;
                }
                *link = image->images;
                DestroyImage(image);
            }
        }
        const Vector length = BoxLength(state);
        for (size_t c = 0; c < Combinations.size(); ++c) {
            if (!wanted[c])
                continue;
            Ball *image = new Ball(ShiftedCentre(ball.Position(), shift, Combinations[c], length), ball);
            image->periodicFlags = Combinations[c];
            image->images = ball.images;
            image->imageInfo = faces;
            ball.images = image;
            for (Contact *contact = ball.contacts; contact != nullptr; contact = contact->NextAt(&ball)) {
                const Ball *other = OtherBall(*contact, ball);
                if (other != nullptr && other->IsImage())
                    CopyContactForces(*image, *contact);
            }
        }
    }

    // Among the ball's contacts, the one between the same two ball ids as the other contact; it takes
    // that contact's normal and shear force.
    static Contact *CopyContactForces(Ball &ball, const Contact &other) {
        const int32_t id1 = other.End1()->id;
        const int32_t id2 = other.End2()->id;
        for (Contact *contact = ball.contacts; contact != nullptr; contact = contact->NextAt(&ball)) {
            if (OtherBall(*contact, ball) == nullptr)
                continue;
            const int32_t own1 = contact->End1()->id;
            const int32_t own2 = contact->End2()->id;
            if ((own1 == id1 && own2 == id2) || (own1 == id2 && own2 == id1)) {
                TakeForces(*contact, other, own1 != id1 || own2 != id2);
                return contact;
            }
        }
        return nullptr;
    }

    // True when one of the master's images has a contact with a master of the other ball's id.
    static bool ImageTouchesBall(const Ball &ball, const Ball &other) {
        if (!ModelState::Instance().periodicOn)
            return false;
        for (const Ball *image = ball.images; image != nullptr; image = image->images) {
            for (const Contact *contact = image->contacts; contact != nullptr;
                 contact = contact->NextAt(image)) {
                const Ball *end = OtherBall(*contact, *image);
                if (end != nullptr && IsMaster(*end) && end->id == other.id)
                    return true;
            }
        }
        return false;
    }

    // A master's images listed again in the cells.
    static void RemapImages(Ball &ball) {
        if (!ModelState::Instance().periodicOn || !IsMaster(ball))
            return;
        for (Ball *image = ball.images; image != nullptr; image = image->images)
            CellSpaceOf<D>::Instance().OnObjectMoved(*image);
    }

    // Every master takes its images' forces and moments, which are cleared.
    static void AddImageForces() {
        for (Ball *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball)) {
            if (!IsMaster(*ball))
                continue;
            for (Ball *image = ball->images; image != nullptr; image = image->images) {
                ball->Force() += image->Force();
                ball->Moment() += image->Moment();
                image->Force() = Vector();
                image->Moment() = typename D::Rotation();
            }
        }
    }

private:
    // The shift combinations in the order images are made: x, y, z, xy, yz, xz, xyz (the plane: x, y,
    // xy).
    static constexpr std::array<int32_t, D::Axes == 3 ? 7 : 3> Combinations = [] {
        if constexpr (D::Axes == 3)
            return std::array<int32_t, 7>{2, 4, 8, 6, 12, 10, 14};
        else
            return std::array<int32_t, 3>{2, 4, 6};
    }();

    static int32_t AxisBit(int axis) { return 2 << axis; }

    static Vector BoxLength(const ModelState &state) {
        Vector length;
        for (int i = 0; i < D::Axes; ++i)
            length.Component(i) = state.periodicHigh.Component(i) - state.periodicLow.Component(i);
        return length;
    }

    // The centre shifted one box length along each axis of the shift bits.
    static Vector ShiftedCentre(const Vector &centre, const Vector &shift, int32_t bits,
                                const Vector &length) {
        Vector out = centre;
        for (int i = 0; i < D::Axes; ++i)
            if ((bits & AxisBit(i)) != 0)
                out.Component(i) += shift.Component(i) * length.Component(i);
        return out;
    }

    static Ball *OtherBall(const Contact &contact, const Ball &ball) {
        if (contact.End1() != &ball && contact.End2() != &ball)
            RaisePeriodicLogicError(5);
        auto *other = contact.OtherEnd(&ball);
        return other != nullptr && other->Kind() == BallKind ? static_cast<Ball *>(other) : nullptr;
    }

    static void TakeForces(Contact &contact, const Contact &from, bool reversed) {
        if constexpr (D::Axes == 3) {
            contact.NormalForce() = from.NormalForce();
            contact.ShearForce() = reversed ? -1.0 * from.ShearForce() : from.ShearForce();
        } else {
            // The plane's shear force runs along the tangent of the normal from end1 to end2: for the
            // opposite order of ends both turn round, and the value stays.
            contact.normalForce = from.normalForce;
            contact.shearForce = from.shearForce;
        }
    }

    static void ClearForces(Contact &contact) {
        if constexpr (D::Axes == 3) {
            contact.NormalForce() = 0.0;
            contact.ShearForce() = Vector();
        } else {
            contact.normalForce = 0.0;
            contact.shearForce = 0.0;
        }
    }

    static void DestroyImage(Ball *image) {
        image->Remove();
        delete image;
        NotifyBallsChanged();
    }

    // An image follows its master.
    static void UpdateImage(Ball &image, const Ball &master, const Vector &shift, const Vector &length) {
        image.Position() = ShiftedCentre(master.Position(), shift, image.periodicFlags, length);
        image.Velocity() = master.Velocity();
        image.Spin() = master.Spin();
        image.Displacement() = master.Displacement();
        image.Force() = Vector();
        image.Moment() = typename D::Rotation();
        image.imageInfo = master.periodicFlags & Directions;
    }

    struct FaceTest {
        int32_t outside = 0;
        int32_t near = 0;
        Vector shift;
    };

    static FaceTest TestFaces(const Ball &ball, const ModelState &state) {
        FaceTest test;
        for (int i = 0; i < D::Axes; ++i) {
            const double c = ball.Position().Component(i);
            const double lo = state.periodicLow.Component(i);
            const double hi = state.periodicHigh.Component(i);
            if (c < lo || c >= hi)
                test.outside |= AxisBit(i);
            if (c - ball.Radius() < lo) {
                test.near |= AxisBit(i);
                test.shift.Component(i) = 1.0;
            } else if (c + ball.Radius() >= hi) {
                test.near |= AxisBit(i);
                test.shift.Component(i) = -1.0;
            }
        }
        return test;
    }

    // The master q has left the box: its image inside becomes the master and q one of its images.
    static void SwapMaster(Ball &q, const FaceTest &test, const Vector &length) {
        q.periodicFlags = test.near + 1;
        MaintainImages(q, test.shift);
        if (q.images == nullptr)
            RaisePeriodicLogicError(2);
        Ball *inside = nullptr;
        Ball *before = nullptr;
        Ball *previous = nullptr;
        for (Ball *image = q.images; image != nullptr; previous = image, image = image->images) {
            UpdateImage(*image, q, test.shift, length);
            if (inside == nullptr && image->periodicFlags == test.outside) {
                inside = image;
                before = previous;
            } else {
                image->periodicFlags ^= test.outside;
                image->imageInfo = q.periodicFlags & Directions;
            }
        }
        if (inside == nullptr)
            RaisePeriodicLogicError(2);
        if (inside == q.images)
            q.images = inside->images;
        else if (before == nullptr)
            RaisePeriodicLogicError(3);
        else
            before->images = inside->images;
        inside->images = &q;
        q.imageInfo = test.near;
        q.periodicFlags = test.outside;
        inside->periodicFlags = test.near + 1;
        inside->imageInfo = 0;
        for (Contact *contact = q.contacts; contact != nullptr; contact = contact->NextAt(&q)) {
            Ball *other = OtherBall(*contact, q);
            if (other == nullptr)
                continue;
            if (other->IsImage()) {
                CopyContactForces(*inside, *contact);
                ClearForces(*contact);
            } else if (IsMaster(*other)) {
                CopyContactForces(*inside, *contact);
            }
        }
    }

    static void WrapBall(Ball &q, const ModelState &state, const Vector &length) {
        const FaceTest test = TestFaces(q, state);
        if (test.outside != 0) {
            if (!IsMaster(q)) {
                if (q.periodicFlags == 0)
                    RefuseOutsidePeriodic();
                return;
            }
            SwapMaster(q, test, length);
            return;
        }
        if (test.near != 0) {
            if (IsMaster(q)) {
                if ((q.periodicFlags & Directions) != test.near) {
                    q.periodicFlags = test.near + 1;
                    MaintainImages(q, test.shift);
                }
                for (Ball *image = q.images; image != nullptr; image = image->images)
                    UpdateImage(*image, q, test.shift, length);
            } else if (q.periodicFlags == 0) {
                q.periodicFlags = test.near + 1;
                MaintainImages(q, test.shift);
            }
            return;
        }
        if (IsMaster(q)) {
            DeleteImages(q);
            q.periodicFlags = 0;
        }
    }
};
