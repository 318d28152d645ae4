#pragma once

#include <cstdint>

class Body;
class Contact;

// What a body needs of its contacts: their list indices, the chain links and the forced delete.
int32_t ContactListIndex(const Contact *contact);
Contact *ContactListAt(uint32_t index);
// The link to follow after the contact in the body's chain.
Contact *NextInChain(const Contact *contact, const Body *body);
Contact *&NextLinkInChain(Contact *contact, const Body *body);
// The contact's other body; null when the contact names the body as neither end.
Body *OtherEndOf(const Contact *contact, const Body *body);
// Deletes the contact whatever its contact model says.
void DeleteContactForced(Contact *contact);
