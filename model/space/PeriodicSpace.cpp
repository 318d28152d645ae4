#include "model/space/PeriodicSpace.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"

namespace {

const ModelErrorMessage OutsidePeriodic("Ball is outside Periodic Space");
const ModelErrorMessage PeriodicError2("Error number 2 in Periodic logic");
const ModelErrorMessage PeriodicError3("Error number 3 in Periodic logic");
const ModelErrorMessage PeriodicError5("Error number 5 in Periodic logic");

constexpr int32_t Directions = 14;
// The shift combinations in the order images are made: x, y, z, xy, yz, xz, xyz.
constexpr int32_t Combinations[] = {2, 4, 8, 6, 12, 10, 14};

int32_t AxisBit(int axis) { return 2 << axis; }

[[noreturn]] void Raise(const Message &message) { throw TVRExcept(message.Text()); }

Vector3D BoxLength(const ModelState &state) { return state.periodicHigh - state.periodicLow; }

// The centre shifted one box length along each axis of the shift bits.
Vector3D ShiftedCentre(const Vector3D &centre, const Vector3D &shift, int32_t bits, const Vector3D &length) {
    Vector3D out = centre;
    for (int i = 0; i < 3; ++i)
        if ((bits & AxisBit(i)) != 0)
            out.Component(i) += shift.Component(i) * length.Component(i);
    return out;
}

Ball *OtherBall(const Contact &contact, const Ball &ball) {
    if (contact.End1() != &ball && contact.End2() != &ball)
        Raise(PeriodicError5);
    Body *other = contact.OtherEnd(&ball);
    return other != nullptr && other->Kind() == BallKind ? static_cast<Ball *>(other) : nullptr;
}

bool IsMaster(const Ball &ball) { return (ball.periodicFlags & Ball::PeriodicMaster) != 0; }

void DestroyImage(Ball *image) {
    image->Remove();
    delete image;
    NotifyBallsChanged();
}

// Step 3 of the wrap for one image of the master.
void UpdateImage(Ball &image, const Ball &master, const Vector3D &shift, const Vector3D &length) {
    image.Position() = ShiftedCentre(master.Position(), shift, image.periodicFlags, length);
    image.velocity = master.velocity;
    image.spin = master.spin;
    image.displacement = master.displacement;
    image.force = Vector3D();
    image.moment = Vector3D();
    image.imageInfo = master.periodicFlags & Directions;
}

struct FaceTest {
    int32_t outside = 0;
    int32_t near = 0;
    Vector3D shift;
};

FaceTest TestFaces(const Ball &ball, const ModelState &state) {
    FaceTest test;
    for (int i = 0; i < 3; ++i) {
        const double c = ball.Position().Component(i);
        const double lo = state.periodicLow.Component(i);
        const double hi = state.periodicHigh.Component(i);
        if (c < lo || c >= hi)
            test.outside |= AxisBit(i);
        if (c - ball.radius < lo) {
            test.near |= AxisBit(i);
            test.shift.Component(i) = 1.0;
        } else if (c + ball.radius >= hi) {
            test.near |= AxisBit(i);
            test.shift.Component(i) = -1.0;
        }
    }
    return test;
}

// The master q has left the box: its image inside becomes the master and q one of its images.
void SwapMaster(Ball &q, const FaceTest &test, const Vector3D &length) {
    q.periodicFlags = test.near + 1;
    q.MaintainImages(test.shift);
    if (q.images == nullptr)
        Raise(PeriodicError2);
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
        Raise(PeriodicError2);
    if (inside == q.images)
        q.images = inside->images;
    else if (before == nullptr)
        Raise(PeriodicError3);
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
            inside->CopyContactForces(*contact);
            contact->NormalForce() = 0.0;
            contact->ShearForce() = Vector3D();
        } else if (IsMaster(*other)) {
            inside->CopyContactForces(*contact);
        }
    }
}

void WrapBall(Ball &q, const ModelState &state, const Vector3D &length) {
    const FaceTest test = TestFaces(q, state);
    if (test.outside != 0) {
        if (!IsMaster(q)) {
            if (q.periodicFlags == 0)
                Raise(OutsidePeriodic);
            return;
        }
        SwapMaster(q, test, length);
        return;
    }
    if (test.near != 0) {
        if (IsMaster(q)) {
            if ((q.periodicFlags & Directions) != test.near) {
                q.periodicFlags = test.near + 1;
                q.MaintainImages(test.shift);
            }
            for (Ball *image = q.images; image != nullptr; image = image->images)
                UpdateImage(*image, q, test.shift, length);
        } else if (q.periodicFlags == 0) {
            q.periodicFlags = test.near + 1;
            q.MaintainImages(test.shift);
        }
        return;
    }
    if (IsMaster(q)) {
        while (q.images != nullptr) {
            Ball *image = q.images;
            q.images = image->images;
            DestroyImage(image);
        }
        q.periodicFlags = 0;
    }
}

bool IsPeriodicImage(const Ball &ball) {
    return (ball.periodicFlags & Directions) != 0 && (ball.periodicFlags & Ball::PeriodicMaster) == 0;
}

} // namespace

bool Ball::IsImage() const {
    const ModelState &state = ModelState::Instance();
    if (state.periodicOn)
        return IsPeriodicImage(*this);
    return state.brickOn && state.brickModel != nullptr && state.brickModel->IsImage(*this);
}

bool Ball::IsChainedImage() const {
    // In brick mode the flags hold the ball's cell.
    return (periodicFlags & 14) != 0 && (periodicFlags & PeriodicMaster) == 0 &&
           ModelState::Instance().brickOn == 0;
}

void Ball::RemapImages() {
    if (!ModelState::Instance().periodicOn || !IsMaster(*this))
        return;
    for (Ball *image = images; image != nullptr; image = image->images)
        CellSpace::Instance().OnObjectMoved(*image);
}

void Ball::MaintainImages(const Vector3D &shift) {
    const ModelState &state = ModelState::Instance();
    if (!state.periodicOn)
        return;
    const int32_t faces = periodicFlags & Directions;
    bool wanted[std::size(Combinations)] = {};
    for (size_t c = 0; c < std::size(Combinations); ++c) {
        const int32_t bits = Combinations[c];
        if ((bits & faces) == bits) {
            wanted[c] = true;
            for (Ball *image = images; image != nullptr; image = image->images)
                wanted[c] = wanted[c] && image->periodicFlags != bits;
            continue;
        }
        for (Ball **link = &images; *link != nullptr;) {
            Ball *image = *link;
            if (image->periodicFlags != bits) {
                link = &image->images;
                continue;
            }
            *link = image->images;
            DestroyImage(image);
        }
    }
    const Vector3D length = BoxLength(state);
    for (size_t c = 0; c < std::size(Combinations); ++c) {
        if (!wanted[c])
            continue;
        Ball *image = new Ball(ShiftedCentre(position, shift, Combinations[c], length), *this);
        image->periodicFlags = Combinations[c];
        image->images = images;
        image->imageInfo = faces;
        images = image;
        for (Contact *contact = contacts; contact != nullptr; contact = contact->NextAt(this)) {
            const Ball *other = OtherBall(*contact, *this);
            if (other != nullptr && other->IsImage())
                image->CopyContactForces(*contact);
        }
    }
}

Contact *Ball::CopyContactForces(const Contact &other) {
    const int32_t id1 = other.End1()->id;
    const int32_t id2 = other.End2()->id;
    for (Contact *contact = contacts; contact != nullptr; contact = contact->NextAt(this)) {
        if (OtherBall(*contact, *this) == nullptr)
            continue;
        const int32_t own1 = contact->End1()->id;
        const int32_t own2 = contact->End2()->id;
        if (own1 == id1 && own2 == id2) {
            contact->NormalForce() = other.NormalForce();
            contact->ShearForce() = other.ShearForce();
            return contact;
        }
        if (own1 == id2 && own2 == id1) {
            contact->NormalForce() = other.NormalForce();
            contact->ShearForce() = -1.0 * other.ShearForce();
            return contact;
        }
    }
    return nullptr;
}

bool Ball::ImageTouchesBall(const Ball &ball) const {
    if (!ModelState::Instance().periodicOn)
        return false;
    for (const Ball *image = images; image != nullptr; image = image->images) {
        for (const Contact *contact = image->contacts; contact != nullptr; contact = contact->NextAt(image)) {
            const Ball *other = OtherBall(*contact, *image);
            if (other != nullptr && IsMaster(*other) && other->id == ball.id)
                return true;
        }
    }
    return false;
}

void PeriodicWrap() {
    const ModelState &state = ModelState::Instance();
    const Vector3D length = BoxLength(state);
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (IsPeriodicImage(*ball))
            continue;
        WrapBall(*ball, state, length);
    }
}
