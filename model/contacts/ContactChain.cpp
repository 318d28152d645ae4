/*
 * Plain functions that forward to Contact and its list, enough to walk a body's chain through
 * pointers alone.
 */
#include "model/contacts/ContactChain.h"

#include "model/contacts/Contact.h"

int32_t ContactListIndex(const Contact *contact) { return contact ? contact->Index() : 0; }

Contact *ContactListAt(uint32_t index) { return static_cast<Contact *>(ContactList::Instance().At(index)); }

// The body must be one of the ends: any other gets the second end's link, not null.
Contact *NextInChain(const Contact *contact, const Body *body) { return contact->NextAt(body); }

Contact *&NextLinkInChain(Contact *contact, const Body *body) { return contact->NextLinkAt(body); }

// The const contact selects the reading accessors, which keep the force pass's marks.
Body *OtherEndOf(const Contact *contact, const Body *body) {
    return contact->End1() == body ? contact->End2() : contact->End2() == body ? contact->End1() : nullptr;
}

void DeleteContactForced(Contact *contact) { Contact::Delete(contact, true); }
