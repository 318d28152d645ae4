/*
 * Changes the bonds and the user models of the contacts in a range, as commands ask. One command
 * matches a property keyword, turns it into a pointer to a field, and applies the parsed modifier
 * to that field in each selected contact, counting the bonds that appear or vanish on the way. The
 * other lets the user choose a registered model and gives each selected contact its own clone.
 * Both finish the whole list before they report totals on the console.
 */
#include "model/contacts/ContactPropertyCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "lawbase/ContactModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/ContactShare.h"
#include "model/contacts/ParallelBond.h"
#include "model/module/ValueModifier.h"

#include <utility>
#include <vector>

namespace {

const ModelGeneralMessage ModifiedInContacts("%1 modified in %2 contacts");
const ModelGeneralMessage ContactBondsCreated("%1 contact bonds created");
const ModelGeneralMessage ParallelBondsCreated("%1 parallel bonds created");
const ModelGeneralMessage ContactBondsDeleted("%1 contact bonds deleted");
const ModelGeneralMessage ParallelBondsDeleted("%1 parallel bonds deleted");
const ModelGeneralMessage ModelInstalled("user-defined contact model [%1] installed at %2 contacts");

// With a name, %1 is the name and %2 the count; without one, %1 is the count. The text passed in
// has to fit the form used.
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

// PropertyOf switches on the position in this table, counted from 1, so inserting or moving a
// keyword means changing its cases and index arithmetic too.
const Message *const ContactPropertyTable[] = {
    &KwNBond,          &KwSBond,         &KwBondRadius,  &KwBondKn,      &KwBondKs,
    &KwBondNStrength,  &KwBondSStrength, &KwCbSStrength, &KwCbNStrength, &KwCbSStrength2,
    &KwCbNStrength2,   &KwPbRadius,      &KwPbKn,        &KwPbKs,        &KwPbNStrength,
    &KwPbSStrength,    &KwPbondRadius,   &KwPbondKn,     &KwPbondKs,     &KwPbondNStrength,
    &KwPbondSStrength, nullptr};

// What a table entry (1-based) changes: a contact-bond strength or a parallel-bond value.
struct ContactProperty {
    // Exactly one of the two pointers is set by PropertyOf, and SetContactProperty takes its
    // branch from whether this one is null.
    double ContactRare::*contactField = nullptr;
    double ParallelBond::*bondField = nullptr;
};

ContactProperty PropertyOf(int entry) {
    static const ContactProperty bondProperties[] = {{nullptr, &ParallelBond::radiusMultiplier},
                                                     {nullptr, &ParallelBond::kn},
                                                     {nullptr, &ParallelBond::ks},
                                                     {nullptr, &ParallelBond::normalStrength},
                                                     {nullptr, &ParallelBond::shearStrength}};
    // The cb_ names list shear before normal, the reverse of n_bond and s_bond, so 8 and 10 go
    // with 2, and 9 and 11 with 1.
    switch (entry) {
    case 1:
    case 9:
    case 11:
        return {&ContactRare::n_bond, nullptr};
    case 2:
    case 8:
    case 10:
        return {&ContactRare::s_bond, nullptr};
    // Entries 3 to 7 map to 0 to 4, and 12 to 21 run through 0 to 4 twice. For example pbond_ks is
    // entry 19, and (19 - 12) % 5 = 2 selects ks.
    default:
        // bond_*, pb_* and pbond_* list the same five values in the same order.
        return bondProperties[(entry < 8 ? entry - 3 : (entry - 12) % 5)];
    }
}

struct BondCounts {
    int32_t contacts = 0;
    int32_t contactBondsCreated = 0;
    int32_t parallelBondsCreated = 0;
    int32_t contactBondsDeleted = 0;
    int32_t parallelBondsDeleted = 0;
};

// A contact-bond strength is kept only where the bond holds; a parallel-bond value makes, keeps or
// (when not positive) deletes the bond.
void SetContactProperty(Contact &contact, const ContactProperty &property, const ValueModifier &modifier,
                        BondCounts &counts) {
    // Both states are taken before anything changes, because the counts at the end come from
    // comparing them with the states afterwards.
    const bool wasBonded = contact.Bonded();
    const bool hadBond = contact.GetParallelBond() != nullptr;
    if (property.contactField) {
        // The modifier starts from the present strength and is given the contact's point, so the
        // result may differ from contact to contact.
        double strength = contact.Rare().*property.contactField;
        modifier.Apply(strength, contact.Point());
        // A refused bond records a strength of 0, whatever value the modifier produced.
        if (!contact.SetBond(strength))
            strength = 0.0;
        // MakeRare is called only when the value really changes; reading goes through Rare.
        if (contact.Rare().*property.contactField != strength)
            contact.MakeRare().*property.contactField = strength;
    } else {
        // A contact without a parallel bond starts from 0, since there is no field to read yet.
        double value = hadBond ? contact.GetParallelBond()->*property.bondField : 0.0;
        modifier.Apply(value, contact.Point());
        contact.SetParallelBond(value);
        // The bond is fetched again because SetParallelBond may have made or deleted it. A new
        // bond gets the value in the field that was named, and a deleted one has nothing to store.
        if (contact.GetParallelBond())
            contact.GetParallelBond()->*property.bondField = value;
    }
    const bool hasBond = contact.GetParallelBond() != nullptr;
    ++counts.contacts;
    // Each comparison adds 1 or 0. A bond that was there before and still is counts as neither
    // created nor deleted, only as a modified contact.
    counts.contactBondsCreated += !wasBonded && contact.Bonded();
    counts.parallelBondsCreated += !hadBond && hasBond;
    counts.contactBondsDeleted += wasBonded && !contact.Bonded();
    counts.parallelBondsDeleted += hadBond && !hasBond;
}

} // namespace

int ContactPropertyCommand(Command &command, Console &console, const Range *range) {
    int entry = 0;
    // Any code but zero means no keyword was matched; it goes back to the caller before a contact
    // is touched.
    if (const int code = command.MatchKeywordList(ContactPropertyTable, &entry))
        return code;
    const ContactProperty property = PropertyOf(entry);
    ValueModifier modifier;
    // The modifier is parsed once, ahead of the loop, and then applied to every contact in the
    // range.
    modifier.Parse(command);

    BondCounts counts;
    ContactList::Instance().ForEach([&](Contact &contact) {
        if (RangeContains(range, contact))
            SetContactProperty(contact, property, modifier, counts);
    });
    // This notice appears even for 0 contacts, while the bond notices below are left out when
    // their count is 0.
    NoticeCount(console, ModifiedInContacts, counts.contacts, ContactPropertyTable[entry - 1]->Text());
    const std::pair<int32_t, const Message *> notices[] = {
        {counts.contactBondsCreated, &ContactBondsCreated},
        {counts.parallelBondsCreated, &ParallelBondsCreated},
        {counts.contactBondsDeleted, &ContactBondsDeleted},
        {counts.parallelBondsDeleted, &ParallelBondsDeleted}};
    for (const auto &[count, text] : notices)
        if (count)
            NoticeCount(console, *text, count);
    return ReadOk;
}

void InstallUserModel(Command &command, Console &console, const Range *range) {
    // Empty model slots are skipped, so a choice can't be used as a GetModel index. If only slots
    // 0 and 2 are filled, choice 2 is models[1], the model of slot 2. The names are added in step
    // with this vector.
    std::vector<ContactModel *> models;
    String names;
    for (int i = 0; i < ContactModel::NumModels(); ++i) {
        ContactModel *model = ContactModel::GetModel(i);
        if (!model)
            continue;
        if (!models.empty())
            names.Append(" ");
        names.Append(model->Name());
        models.push_back(model);
    }
    const int which = command.Choose(names.Text());
    // Without a valid choice the contacts stay as they are and no notice is written.
    if (which < 1)
        return;
    // The chosen model serves as a pattern only: contacts receive clones of it, never this object.
    const ContactModel &chosen = *models[which - 1];
    int32_t count = 0;
    ContactList::Instance().ForEach([&](Contact &contact) {
        if (!RangeContains(range, contact))
            return;
        // The contact's earlier user model is freed here, so each contact must have a model of its
        // own; deleting null does nothing.
        delete contact.GetUserModel();
        // Clears the pointer that the delete left dangling, before UpdateProperties and
        // FillPropBlock work on the contact.
        contact.AttachUserModel(nullptr);
        contact.UpdateProperties();
        // The block is filled after UpdateProperties, so the clone is built from this contact's
        // refreshed values. It lives only until the end of this call.
        PropBlock block;
        contact.FillPropBlock(block);
        contact.AttachUserModel(chosen.Clone(&block));
        // Raised once for each contact that gets a model, so a range that selects none leaves the
        // revision unchanged.
        ++ContactLawRevision();
        ++count;
    });
    const String number = IntToString(count);
    console.WriteNoticeLine(FormatMessageArgs(ModelInstalled.Text(), chosen.Name(), number.Text()).Text());
}
