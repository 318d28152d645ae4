/*
 * Keeps the contacts between a ball and a faceted wall in step with the faces, edges and vertices
 * the ball touches, aiming at one contact for each element. An update first looks for a contact
 * that has lost its element or doubles another, and only when there is none does it link contacts
 * for elements not yet kept. A contact can also be given a new element on its own, when its ball
 * has left the old one's region.
 */
#include "model/walls/faceted/SurfaceContacts.h"

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/walls/faceted/WallSurface.h"

#include <utility>

namespace {

constexpr double ReachFactor = 3.47;

// The default, with a null pointer, stands for "no element"; callers test the pointer and not the
// kind.
struct Element {
    int32_t kind = PlaneElement;
    void *element = nullptr;
    bool operator==(const Element &) const = default;
};

Element Own(const Contact &c) { return {c.Rare().wallElementKind, c.Rare().wallElement}; }

double Reach(const Ball &ball) { return ball.Radius() + ReachFactor * ModelState::Instance().tolerance; }

// Whether another contact of the ball with the same wall keeps the element.
bool KeptByAnother(const Contact &c, const Ball &ball, const Element &element) {
    // Compares what the other contacts have stored, not what they would resolve to at the ball's
    // present place.
    for (const Contact *other = ball.contacts; other != nullptr; other = other->NextAt(&ball))
        if (other != &c && other->End2() == c.End2() && Own(*other) == element)
            return true;
    return false;
}

Element FreeElement(const WallSurface &surface, const Contact &c, const Ball &ball) {
    Element free;
    // Returning true ends the search, so the first touched element that is free is taken.
    surface.FindTouched(ball.Position(), Reach(ball), [&](int32_t kind, void *element) {
        if (KeptByAnother(c, ball, {kind, element}))
            return false;
        free = {kind, element};
        return true;
    });
    return free;
}

// The element the contact keeps at the ball's place: its own while the ball touches it, else the one
// its law would take.
Element Resolved(const WallSurface &surface, const Contact &c, const Ball &ball) {
    const Element own = Own(c);
    return surface.Touches(ball.Position(), Reach(ball), own.kind, own.element)
               ? own
               : FreeElement(surface, c, ball);
}

// Whether another contact of the ball with the wall comes to the same element and is preferred: one
// that keeps it already, or one before this one in the ball's chain when neither does.
bool Outranked(const WallSurface &surface, const Contact &c, const Ball &ball, const Element &element) {
    bool before = true;
    for (const Contact *other = ball.contacts; other != nullptr; other = other->NextAt(&ball)) {
        if (other == &c) {
            before = false;
            continue;
        }
        if (other->End2() != c.End2() || Resolved(surface, *other, ball) != element)
            continue;
        // If two contacts come to the same face, the one that has it stored wins; if neither has,
        // the earlier in the chain wins, so they do not both give way.
        if (Own(*other) == element || (before && Own(c) != element))
            return true;
    }
    return false;
}

bool Kept(const Body &wall, const WallSurface &surface, const Ball &ball, const Element &element) {
    for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
        if (c->End2() == &wall && Resolved(surface, *c, ball) == element)
            return true;
    return false;
}

} // namespace

void UpdateSurfaceContacts(Body &wall, const WallSurface &surface, Ball &ball) {
    for (Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball)) {
        const Contact &fields = *c;
        // Bonded contacts are left alone even when the ball no longer touches their element.
        if (fields.End2() != &wall || fields.Bonded() || fields.GetParallelBond() != nullptr)
            continue;
        const Element element = Resolved(surface, fields, ball);
        if (element.element == nullptr || Outranked(surface, fields, ball, element)) {
            Contact::Delete(c, false);
            // The deleted contact cannot be used to reach the next one, so the call ends here: it
            // removes one contact at most and then links none.
            return;
        }
    }
    surface.FindTouched(ball.Position(), Reach(ball), [&](int32_t kind, void *element) {
        if (!Kept(wall, surface, ball, {kind, element})) {
            Contact *contact = Contact::Link(ball, wall);
            contact->SetWallElement(kind, element);
            double overlap = 0.0;
            surface.ContactGeometry(ball, kind, element, contact->Normal(), overlap);
            // Announced last, when the element and the normal are already in place for whoever is
            // told of it.
            contact->Announce();
        }
        // False keeps the search going, so that all touched elements are seen.
        return false;
    });
}

void TakeFreeElement(const WallSurface &surface, Contact &contact) {
    const Ball &ball = static_cast<const Ball &>(*std::as_const(contact).End1());
    const Element free = FreeElement(surface, contact, ball);
    ContactRare &fields = contact.MakeRare();
    // Written even when nothing was free; SurfaceGeometry recognises that by the null element.
    fields.wallElementKind = free.kind;
    fields.wallElement = free.element;
}
