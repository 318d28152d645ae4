/*
 * Connects contacts with callbacks, walls, ranges and ball images. Contact callbacks pass through
 * RunContactCallbackOf, which keeps a depth count that the two Refuse functions read to block
 * deletions while one is running. The wall queries take a plain Body and find its real type by
 * dynamic_cast, so a body of another type gets a neutral answer instead of an error. SurfaceOf
 * does this once for the three functions that deal with faceted elements.
 */
#include "model/contacts/ContactServices.h"

#include "durv/ranges/Range.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/faceted/FlatWall.h"
#include "model/walls/old/OldWall.h"

namespace {

const ModelErrorMessage BallDeletionInCallbackText("Cannot delete balls from a contact callback");
const ModelErrorMessage WallDeletionInCallbackText("Cannot delete walls from a contact callback");

// Contact callbacks run inside the walks over the cells and the contacts.
int contactCallbacks = 0;

} // namespace

void RunContactCallback(int point, Contact &contact, int32_t value) {
    RunContactCallbackOf(point, &contact, Contact::KindCode, value);
}

void RunContactCallbackOf(int point, void *contact, int32_t kind, int32_t value) {
    // A count and not a flag, so that a callback started inside another leaves the outer one
    // guarded: the depth goes 1, 2, then back to 1, and deletions stay refused until it is 0.
    ++contactCallbacks;
    try {
        RunObjectCallback(point, contact, kind, value);
    } catch (...) {
        // The depth must drop on this path too; otherwise one failed callback would leave every
        // later ball or wall deletion refused.
        --contactCallbacks;
        throw;
    }
    --contactCallbacks;
}

void RefuseBallDeletionInContactCallback() {
    if (contactCallbacks > 0)
        throw TVRExcept(BallDeletionInCallbackText.Text());
}

void RefuseWallDeletionInContactCallback() {
    if (contactCallbacks > 0)
        throw TVRExcept(WallDeletionInCallbackText.Text());
}

bool WallUsesLargerFriction(const Body &wall) {
    const auto *w = dynamic_cast<const Wall *>(&wall);
    return w != nullptr && w->maxFriction != 0;
}

bool WallTemperatureGiven(const Body &wall) {
    const auto *w = dynamic_cast<const Wall *>(&wall);
    return w != nullptr && w->temperatureGiven != 0;
}

namespace {

// The faceted surface of a flat or old wall; null for other bodies.
const WallSurface *SurfaceOf(const Body &wall) {
    // The two classes each hold their own surface member, so each has to be tried by its own cast.
    if (const auto *flat = dynamic_cast<const FlatWall *>(&wall))
        return &flat->surface;
    if (const auto *old = dynamic_cast<const OldWall *>(&wall))
        return &old->surface;
    return nullptr;
}

} // namespace

void *WallElementAt(const Body &wall, int32_t elementKind, int32_t number) {
    const WallSurface *faceted = SurfaceOf(wall);
    // Zero and negative numbers are turned away before the cast below, where -1 would become
    // 4294967295.
    if (faceted == nullptr || number <= 0)
        return nullptr;
    const WallSurface &surface = *faceted;
    const auto position = static_cast<uint32_t>(number);
    switch (elementKind) {
    case VertexElement:
        return surface.VertexAt(position);
    case EdgeElement:
        return surface.EdgeAt(position);
    case FaceElement:
        return surface.FaceAt(position);
    default:
        return nullptr;
    }
}

bool WallContactsNameElements(const Body &wall) {
    const WallSurface *surface = SurfaceOf(wall);
    // The null test comes first because the other two tests read the surface.
    return surface != nullptr && !surface->Empty() && !surface->IsPlane();
}

uint16_t WallElementNumber(const Body &wall, int32_t elementKind, const void *element) {
    const WallSurface *faceted = SurfaceOf(wall);
    if (faceted == nullptr)
        return 0;
    const WallSurface &surface = *faceted;
    switch (elementKind) {
    case VertexElement:
        // The casts here are unchecked, so the element must really be a record of the kind that
        // elementKind names.
        return static_cast<uint16_t>(surface.PositionOf(static_cast<const WallVertex *>(element)));
    case EdgeElement:
        return static_cast<uint16_t>(surface.PositionOf(static_cast<const WallEdge *>(element)));
    case FaceElement:
        return static_cast<uint16_t>(surface.PositionOf(static_cast<const WallFace *>(element)));
    default:
        return 0;
    }
}

bool RangeContains(const Range *range, const Contact &contact) {
    // The elements ask the contact its kind only.
    return range == nullptr || range->Contains(contact.Point(), const_cast<Contact *>(&contact));
}

void AddToImageRecord(Body &ball, const Vector3D &force, const Vector3D &moment) {
    // A ball without an image record is passed over, so callers need not test for one.
    if (BallImage *image = ball.image) {
        image->force += force;
        image->moment += moment;
    }
}

void AddStiffnessToImageRecord(Body &ball, const Vector3D &stiffness, const Vector3D &rotation) {
    if (BallImage *image = ball.image) {
        image->stiffness += stiffness;
        image->rotStiffness += rotation;
    }
}

// A null from At stays null through both pointer conversions.
Body *WallListAt(uint32_t index) { return static_cast<Wall *>(WallList::Instance().At(index)); }

Body *OldWallListAt(uint32_t index) { return static_cast<OldWall *>(OldWallList::Instance().At(index)); }
