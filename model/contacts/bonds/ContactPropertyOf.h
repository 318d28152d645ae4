#pragma once

#include "kernel/commands/Command.h"
#include "model/contacts/bonds/ContactPropertyCommand.h"
#include "model/module/ValueModifier.h"

#include <type_traits>

class Console;
class Range;

// The contact part of PROPERTY written once over the dimension: the list's contacts, their bonds and
// RangeContains are the dimension's.

// The parallel-bond value an entry (1-based, not a contact-bond one) changes: bond_*, pb_* and
// pbond_* list the same five values in the same order.
template <class Bond> double Bond::*BondFieldOf(int entry) {
    static double Bond::*const fields[] = {&Bond::radiusMultiplier, &Bond::kn, &Bond::ks,
                                           &Bond::normalStrength, &Bond::shearStrength};
    return fields[entry < 8 ? entry - 3 : (entry - 12) % 5];
}

// A parallel-bond value starts from the bond's (0 without one) and makes, keeps or (when not
// positive) deletes the bond.
template <class C, class V>
void SetParallelBondValue(C &contact, int entry, const ValueModifierOf<V> &modifier, const V &point) {
    using Bond = std::remove_pointer_t<decltype(contact.GetParallelBond())>;
    double Bond::*field = BondFieldOf<Bond>(entry);
    double value = contact.GetParallelBond() ? contact.GetParallelBond()->*field : 0.0;
    modifier.Apply(value, point);
    contact.SetParallelBond(value);
    if (contact.GetParallelBond())
        contact.GetParallelBond()->*field = value;
}

template <class List, class V> int ContactPropertyOf(Command &command, Console &console, const Range *range) {
    int entry = 0;
    if (const int code = MatchContactProperty(command, entry))
        return code;
    ValueModifierOf<V> modifier;
    modifier.Parse(command);

    ContactBondCounts counts;
    List::Instance().ForEach([&](auto &contact) {
        if (!RangeContains(range, contact))
            return;
        const bool wasBonded = contact.Bonded();
        const bool hadBond = contact.GetParallelBond() != nullptr;
        if (IsContactBondEntry(entry))
            SetContactBondStrength(contact, IsNormalStrengthEntry(entry), modifier, contact.Point());
        else
            SetParallelBondValue(contact, entry, modifier, contact.Point());
        counts.Count(wasBonded, contact.Bonded(), hadBond, contact.GetParallelBond() != nullptr);
    });
    counts.Report(console, entry);
    return ReadOk;
}
