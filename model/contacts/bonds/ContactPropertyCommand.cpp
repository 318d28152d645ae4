/*
 * Carries out the contact part of PROPERTY and reports what it changed. MatchContactProperty turns
 * the keyword into a 1-based table entry; from that number the entry tests tell contact-bond
 * strengths from parallel-bond values, and Report finds the keyword again. The shared template
 * walks the contacts, compares the bonds of each before and after the change and passes the result
 * to Count.
 */
#include "model/contacts/bonds/ContactPropertyCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "lawbase/ContactModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ContactPropertyOf.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/hotpath/ContactShare.h"
#include "model/module/ValueModifier.h"

#include <utility>
#include <vector>

namespace {

const ModelGeneralMessage ModifiedInContacts("%1 modified in %2 contacts");
const ModelGeneralMessage ContactBondsCreated("%1 contact bonds created");
const ModelGeneralMessage ParallelBondsCreated("%1 parallel bonds created");
const ModelGeneralMessage ContactBondsDeleted("%1 contact bonds deleted");
const ModelGeneralMessage ParallelBondsDeleted("%1 parallel bonds deleted");

// With a name, the name fills %1 and the count %2; without one, the count fills %1.
void NoticeCount(Console &console, const Message &text, int32_t count, const char *name = nullptr) {
    const String number = IntToString(count);
    console.WriteNoticeLine(name ? FormatMessageArgs(text.Text(), name, number.Text()).Text()
                                 : FormatMessageArgs(text.Text(), number.Text()).Text());
}

// The PROPERTY keywords of contacts, in matching order; the second cb_ pair never matches.
const ModelCommandKeyword KwNBond("n_bond");
const ModelCommandKeyword KwSBond("s_bond");
const ModelCommandKeyword KwBondRadius("bond_radius");
const ModelCommandKeyword KwBondKn("bond_kn");
const ModelCommandKeyword KwBondKs("bond_ks");
const ModelCommandKeyword KwBondNStrength("bond_n_strength");
const ModelCommandKeyword KwBondSStrength("bond_s_strength");
const ModelCommandKeyword KwCbSStrength("cb_sstrength");
const ModelCommandKeyword KwCbNStrength("cb_nstrength");
const ModelCommandKeyword KwCbSStrength2("cb_sstrength");
const ModelCommandKeyword KwCbNStrength2("cb_nstrength");
const ModelCommandKeyword KwPbRadius("pb_radius");
const ModelCommandKeyword KwPbKn("pb_kn");
const ModelCommandKeyword KwPbKs("pb_ks");
const ModelCommandKeyword KwPbNStrength("pb_nstrength");
const ModelCommandKeyword KwPbSStrength("pb_sstrength");
const ModelCommandKeyword KwPbondRadius("pbond_radius");
const ModelCommandKeyword KwPbondKn("pbond_kn");
const ModelCommandKeyword KwPbondKs("pbond_ks");
const ModelCommandKeyword KwPbondNStrength("pbond_nstrength");
const ModelCommandKeyword KwPbondSStrength("pbond_sstrength");

// The position here is the entry number that the entry tests below and BondFieldOf calculate with,
// so a keyword cannot be inserted or moved on its own. For example, pbond_ks is entry 19, and (19
// - 12) % 5 = 2 picks ks.
const Message *const ContactPropertyTable[] = {
    &KwNBond,          &KwSBond,         &KwBondRadius,  &KwBondKn,      &KwBondKs,
    &KwBondNStrength,  &KwBondSStrength, &KwCbSStrength, &KwCbNStrength, &KwCbSStrength2,
    &KwCbNStrength2,   &KwPbRadius,      &KwPbKn,        &KwPbKs,        &KwPbNStrength,
    &KwPbSStrength,    &KwPbondRadius,   &KwPbondKn,     &KwPbondKs,     &KwPbondNStrength,
    &KwPbondSStrength, nullptr};

} // namespace

int ContactPropertyCommand(Command &command, Console &console, const Range *range) {
    return ContactPropertyOf<ContactList, Vector3D>(command, console, range);
}

int MatchContactProperty(Command &command, int &entry) {
    return command.MatchKeywordList(ContactPropertyTable, &entry);
}

// Entries refused here go to BondFieldOf, whose arithmetic holds only for 3 to 7 and 12 to 21;
// entry 1 would give index -2 there.
bool IsContactBondEntry(int entry) { return entry == 1 || entry == 2 || (entry >= 8 && entry <= 11); }

// Asked only about contact-bond entries, so false means the shear strength: 2, 8 and 10.
bool IsNormalStrengthEntry(int entry) { return entry == 1 || entry == 9 || entry == 11; }

void ContactBondCounts::Count(bool wasBonded, bool isBonded, bool hadBond, bool hasBond) {
    // Counts a contact even when its bonds stay as they were; each sum below adds 0 or 1. A
    // contact that loses its parallel bond raises contacts and parallelBondsDeleted.
    ++contacts;
    contactBondsCreated += !wasBonded && isBonded;
    parallelBondsCreated += !hadBond && hasBond;
    contactBondsDeleted += wasBonded && !isBonded;
    parallelBondsDeleted += hadBond && !hasBond;
}

void ContactBondCounts::Report(Console &console, int entry) const {
    // This line is written even for zero contacts. The entry must be a matched one (1 to 21),
    // since entry - 1 indexes the table.
    NoticeCount(console, ModifiedInContacts, contacts, ContactPropertyTable[entry - 1]->Text());
    const std::pair<int32_t, const Message *> notices[] = {{contactBondsCreated, &ContactBondsCreated},
                                                           {parallelBondsCreated, &ParallelBondsCreated},
                                                           {contactBondsDeleted, &ContactBondsDeleted},
                                                           {parallelBondsDeleted, &ParallelBondsDeleted}};
    for (const auto &[count, text] : notices)
        if (count)
            NoticeCount(console, *text, count);
}
