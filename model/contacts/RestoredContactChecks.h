#pragma once

// The checks both programs run on the contacts after the relink of a restore, written once over the
// contact and body types of a dimension.

#include "kernel/core/TVRExcept.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Every pass takes a contact's ends as given: one whose end did not resolve (a damaged index) ends
// the restore with the error text, not the next cycle.
template <class ContactList> void CheckRestoredContactEndsOf(const ContactList &list, const char *error) {
    list.ForEach([&](const auto &contact) {
        if (!contact.End1() || !contact.End2())
            throw TVRExcept(error);
    });
}

// With the bodies that can be ends: each body's chain holds only its own contacts, each once, and
// ends; each contact lies in the chains of both its ends. Deleting a body unlinks its contacts
// through the chains: a damaged link once left a freed contact in one. The contacts have `places`
// places: `placeOf(contact)` is a contact's (`places` or more for an object that is no contact of the
// list) and `held(place)` whether a contact holds it. A byte a place: the check must not raise the
// restore's peak memory.
template <class Contact, class Body, class PlaceOf, class Held>
void CheckRestoredContactChainsOf(const std::vector<const Body *> &ends, std::size_t places, PlaceOf placeOf,
                                  Held held, const char *error) {
    // By place, bit 1: found in the chain of end 1; bit 2: in that of end 2.
    std::vector<std::uint8_t> found(places, 0);
    for (const Body *body : ends) {
        for (const Contact *contact = body->contacts; contact != nullptr; contact = contact->NextAt(body)) {
            const std::uint8_t end = contact->End1() == body ? 1 : contact->End2() == body ? 2 : 0;
            const std::size_t place = placeOf(contact);
            // A second visit, a loop included, finds the bit set.
            if (end == 0 || place >= places || (found[place] & end) != 0)
                throw TVRExcept(error);
            found[place] |= end;
        }
    }
    for (std::size_t place = 0; place < places; ++place)
        if (held(place) && found[place] != 3)
            throw TVRExcept(error);
}
