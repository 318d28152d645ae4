#include "model/ContactChain.h"

// Contacts arrive with their own part of the model: until then no body has one, so there is no
// chain to walk and nothing to delete.

int32_t ContactListIndex(const Contact *) { return 0; }

Contact *ContactListAt(uint32_t) { return nullptr; }

Contact *NextInChain(const Contact *, const Body *) { return nullptr; }

Contact *&NextLinkInChain(Contact *, const Body *) {
    static Contact *none = nullptr;
    return none;
}

Body *OtherEndOf(const Contact *, const Body *) { return nullptr; }

void DeleteContactForced(Contact *) {}
