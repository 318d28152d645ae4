#pragma once

#include "model/module/ValueModifier.h"

#include <cstdint>

class Command;
class Console;
class Range;

// The contact part of PROPERTY: contact-bond strengths and parallel-bond values with their value
// modifiers, at the contacts the range accepts. 0 when handled, else the keyword reader's code.
int ContactPropertyCommand(Command &command, Console &console, const Range *range);

// The pieces of the contact part of PROPERTY that both programs share.

// The entry (1-based) of the contacts' PROPERTY table that the command's next token names; else the
// reader's code.
int MatchContactProperty(Command &command, int &entry);
// Entries 1, 2 and 8 to 11 set a contact-bond strength (1, 9 and 11 the normal one); the others a
// parallel-bond value.
bool IsContactBondEntry(int entry);
bool IsNormalStrengthEntry(int entry);

// The contacts a PROPERTY line changed and the bonds it made or removed.
struct ContactBondCounts {
    int32_t contacts = 0;
    int32_t contactBondsCreated = 0;
    int32_t parallelBondsCreated = 0;
    int32_t contactBondsDeleted = 0;
    int32_t parallelBondsDeleted = 0;

    void Count(bool wasBonded, bool isBonded, bool hadBond, bool hasBond);
    // "%1 modified in %2 contacts" with the entry's keyword, then each non-zero count.
    void Report(Console &console, int entry) const;
};

// A contact-bond strength of a contact of either program, kept only where the bond holds.
template <class C, class V>
void SetContactBondStrength(C &contact, bool normal, const ValueModifierOf<V> &modifier, const V &point) {
    double strength = normal ? contact.Rare().n_bond : contact.Rare().s_bond;
    modifier.Apply(strength, point);
    if (!contact.SetBond(strength))
        strength = 0.0;
    if ((normal ? contact.Rare().n_bond : contact.Rare().s_bond) != strength)
        (normal ? contact.MakeRare().n_bond : contact.MakeRare().s_bond) = strength;
}
