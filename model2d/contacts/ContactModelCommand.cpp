#include "model2d/contacts/ContactModelCommand.h"

#include "model/contacts/ContactModelPropertyOf.h"
#include "model2d/contacts/Contact.h"

namespace model2d {

int ContactModelPropertyCommand(Command &command, Console &console, const Range *range) {
    return ContactModelPropertyCommandOf<Dim2>(command, console, range);
}

} // namespace model2d
