#include "model/contacts/ContactPropertyCommand.h"
#include "kernel/commands/Command.h"
#include "model2d/contacts/Contact.h"

namespace model2d {

// The plane's contacts carry no parallel bond yet: its entries are left to the handlers after this one.
int ContactPropertyCommand(Command &command, Console &console, const Range *range) {
    const int start = command.Position();
    int entry = 0;
    if (const int code = MatchContactProperty(command, entry))
        return code;
    if (!IsContactBondEntry(entry)) {
        command.SetPosition(start);
        return ReadUnrecognized;
    }
    ValueModifierOf<Vector2D> modifier;
    modifier.Parse(command);

    ContactBondCounts counts;
    ContactList::Instance().ForEach([&](Contact &contact) {
        if (!RangeContains(range, contact))
            return;
        const bool wasBonded = contact.bonded;
        SetContactBondStrength(contact, IsNormalStrengthEntry(entry), modifier, contact.point);
        counts.Count(wasBonded, contact.bonded, false, false);
    });
    counts.Report(console, entry);
    return ReadOk;
}

} // namespace model2d
