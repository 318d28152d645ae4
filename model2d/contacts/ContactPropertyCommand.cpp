/*
 * Forwards the plane's contact property command to the shared template, instantiated with the
 * plane's contact list and vector type.
 */
#include "model/contacts/bonds/ContactPropertyOf.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"

namespace model2d {

int ContactPropertyCommand(Command &command, Console &console, const Range *range) {
    return ContactPropertyOf<ContactList, Vector2D>(command, console, range);
}

} // namespace model2d
