/*
 * Binds the shared contact model commands to the plane: each function forwards its arguments to a
 * template instantiated with Dim2 and keeps no state of its own.
 */
#include "model2d/contacts/ContactModelCommand.h"

#include "model/contacts/contactmodels/ContactModelCommandOf.h"
#include "model/contacts/contactmodels/ContactModelPropertyOf.h"
#include "model2d/contacts/Contact.h"

namespace model2d {

void ContactModelCommand(Command &command, Console &console) {
    ContactModelCommandOf<Dim2>(command, console);
}

int ContactModelPropertyCommand(Command &command, Console &console, const Range *range) {
    return ContactModelPropertyCommandOf<Dim2>(command, console, range);
}

} // namespace model2d
