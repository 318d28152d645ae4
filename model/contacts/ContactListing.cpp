/*
 * Prints contacts as a text table, with a command keyword choosing which table. The constructor
 * reads that keyword and writes the title and header; PrintContactsOf then walks the list, and
 * WriteRow puts the ids and model name first and calls the column writer of the table. The chosen
 * table number stays fixed for the whole listing. The properties table also carries its matched
 * property name from row to row, because the command text is read for it only once.
 */
#include "model/contacts/ContactListingOf.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "model/bodies/Body.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"

#include <iomanip>

namespace {

const ModelCommandKeyword KwInformation("information");
const ModelCommandKeyword KwProperties("properties");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwForce("force");
const ModelCommandKeyword KwStrength("strength");
const ModelCommandKeyword KwExtra("extra");
const ModelCommandKeyword KwDamping("damping");

// The position in this list, counted from 1, becomes the ContactListing::Table value, so the order
// must follow that enum: "extra" is sixth and Extra is 6. The null ends the list.
const Message *const ListingTable[] = {&KwInformation, &KwProperties, &KwPosition, &KwForce,
                                       &KwStrength,    &KwExtra,      &KwDamping,  nullptr};

const ModelGeneralMessage InformationHeading("  Contact information...");
const ModelGeneralMessage InformationHeader(" ball-1 ball-2    contact model      cbond pbond jset obj\n"
                                            " ------ ------  -------------------- ----- ----- ---- ---");
const ModelGeneralMessage PropertiesHeading("  Contact models & associated properties ...");
const ModelGeneralMessage PropertiesHeader(" ball-1 ball-2     contact model            property\n"
                                           " ------ ------  -------------------- --------------------");
const ModelGeneralMessage PositionHeading("  Contact Position ...");
const ModelGeneralMessage
    PositionHeader(" ball-1 ball-2    contact model              Location\n"
                   " ------ ------  -------------------- ---------------------------------");
const ModelGeneralMessage ForceHeading("  Contact Forces ...");
const ModelGeneralMessage
    ForceHeader(" ball-1 ball-2    contact model        Normal             Shear Force Vector\n"
                " ------ ------  -------------------- -----------  ----------- ----------- -----------");
const ModelGeneralMessage StrengthHeading(" Contact Bond Strength ...");
const ModelGeneralMessage StrengthHeader(" ball-1 ball-2    contact model        Normal       Shear\n"
                                         " ------ ------  -------------------- ----------- -----------");
const ModelGeneralMessage ExtraHeading("Contact Extra Variable %1...");
const ModelGeneralMessage ExtraHeader(" ball-1 ball-2    contact model       Extra %1\n"
                                      " ------ ------  -------------------- --------------------");
const ModelGeneralMessage DampingHeading(" Viscous damping ratios and no-tension flag...");
const ModelGeneralMessage DampingHeader(
    " ball-1 ball-2    contact model      normal_ratio  shear_ratio normal_notens     mode     \n"
    " ------ ------  -------------------- ------------ ------------ ------------- -------------");

const DurvErrorMessage ExtraIndexTooLarge("Extra array index too large");

// The width of what WritePrefix writes: 1 + 6 + 1 + 6 for the ids, 2 for the tag, 20 for the name
// and 1 blank. The second and later lines of a contact's properties are indented by it, so both
// must change together.
constexpr int PrefixWidth = 37;

const Message &Heading(int table) {
    static const Message *const headings[] = {&InformationHeading, &PropertiesHeading, &PositionHeading,
                                              &ForceHeading,       &StrengthHeading,   &ExtraHeading,
                                              &DampingHeading};
    return *headings[table - 1];
}

// The information and force headers come from the caller. Their entries in the array still hold
// places, so that table - 1 finds the others: Strength is 5 and reads headers[4].
const Message &Header(int table, const Message &informationHeader, const Message &forceHeader) {
    static const Message *const headers[] = {&InformationHeader, &PropertiesHeader, &PositionHeader,
                                             &ForceHeader,       &StrengthHeader,   &ExtraHeader,
                                             &DampingHeader};
    return table == ContactListing::Information ? informationHeader
           : table == ContactListing::Force     ? forceHeader
                                                : *headers[table - 1];
}

// The property names and values of a contact's model, user or built-in.
class ModelProperties {
public:
    // Either pointer may be null and neither is owned. When both are given, the user model
    // answers.
    ModelProperties(const ContactModel *userModel, const DefaultContactModel *defaultModel)
        : userModel_(userModel), defaultModel_(defaultModel) {}

    // Takes an index from 0. An empty name marks the end of the properties, and the loops in Words
    // and WriteProperties stop on it, so a user model has to answer null or "" past its last
    // property. With no model, index 0 is already the end.
    String Name(int index) const {
        if (userModel_) {
            const char *name = userModel_->GetPropName(index);
            return String(name ? name : "");
        }
        return defaultModel_ ? defaultModel_->GetPropName(index) : String();
    }
    double Value(int index) const {
        // The model is chosen in the same order as in Name, so one index gives a name and value
        // that belong together.
        if (userModel_)
            return userModel_->ReturnProp(index);
        return defaultModel_ ? defaultModel_->GetProp(index) : 0.0;
    }
    // Blank-separated, for the keyword reader.
    String Words() const {
        // The words keep the property order: names "a" and "b" give "a b", and a match on word 2
        // is property index 1.
        String words;
        for (int i = 0;; ++i) {
            const String name = Name(i);
            if (name.IsEmpty())
                return words;
            if (i > 0)
                words.Append(" ");
            words.Append(name);
        }
    }

private:
    const ContactModel *userModel_;
    const DefaultContactModel *defaultModel_;
};

} // namespace

// The three-dimensional contact's own columns: the wall element it touches, its point and its shear
// force vector. Outside the unnamed namespace, where the listing's template finds them.
static void WriteFeature(Console &console, const Contact &contact) {
    // Kinds other than 3 and 4 print as F.
    const int32_t kind = contact.Rare().wallElementKind;
    console << std::setw(2) << (kind == 3 ? 'V' : kind == 4 ? 'E' : 'F');
}

static void WriteContactPoint(Console &console, const Contact &contact) {
    console << std::setw(11);
    WriteVec3(console, contact.Point());
}

static void WriteShearForce(Console &console, const Contact &contact) {
    console << std::setw(11);
    WriteVec3(console, contact.ShearForce());
}

ContactListing::ContactListing(Command &command, Console &console, const Message &informationHeader,
                               const Message &forceHeader)
    : command_(command), console_(console), pagination_(console), format_(console) {
    const int code = command.MatchKeywordList(ListingTable, &table_);
    // A listing without a keyword is valid and shows the information table; other results go to
    // CheckParameters.
    if (code == ReadMissing)
        table_ = Information;
    else
        command.CheckParameters(code);
    // These settings hold for all rows, while setw lasts for one value and is repeated at each
    // column. A value such as -1.234e+05 takes 10 characters and so fits a column of 11.
    console << std::right << std::scientific << std::setprecision(3);
    if (table_ == Extra)
        extra_ = command.Int();
    // Index 2 gives the title "Contact Extra Variable 2...". For the other tables the number is 0,
    // and their own texts have no %1 to receive it.
    const String number = IntToString(extra_);
    console << FormatMessageArgs(Heading(table_).Text(), number.Text()).Text() << '\n'
            << FormatMessageArgs(Header(table_, informationHeader, forceHeader).Text(), number.Text()).Text()
            << '\n';
}

void ContactListing::CheckExtraIndex(const ExtraArray &extras) const {
    // The user counts extras from 1, so 1 to Count() is the valid range; a contact without extras
    // fails for every index.
    if (extra_ < 1 || extra_ > extras.Count())
        throw TVRExcept(ExtraIndexTooLarge.Text());
}

void ContactListing::WritePrefix(int32_t id1, int32_t id2, uint8_t kind, const char *modelName) {
    console_ << ' ' << std::setw(6) << id1 << ' ' << std::setw(6) << id2;
    if (kind == BallKind)
        console_ << "  ";
    else if (kind == WallKind || kind == FlatWallKind)
        console_ << "W ";
    console_ << std::setw(20) << modelName << ' ';
}

void ContactListing::WriteBonds(bool contactBond, bool parallelBond, int32_t jointSet) {
    console_ << (contactBond ? "XXXXX" : "     ") << ' ' << (parallelBond ? "XXXXX" : "     ") << ' '
             << std::setw(4) << jointSet << ' ';
}

void ContactListing::WriteProperties(const ContactModel *userModel, const DefaultContactModel *defaultModel) {
    const ModelProperties properties(userModel, defaultModel);
    // The valid names come from the model of the first contact printed, so the keyword can't be
    // matched before a row exists. Later rows reuse code_, index_ and name_ and don't touch the
    // command again.
    if (!matched_) {
        matched_ = true;
        const String words = properties.Words();
        code_ = command_.MatchKeywords(words.Text(), &index_);
        // index_ counts words from 1, properties count from 0.
        if (code_ == ReadOk)
            name_ = properties.Name(index_ - 1);
    }
    // No property was named, so the row lists all of them. The first follows the prefix on the
    // same line and each later one gets its own line, indented by PrefixWidth.
    if (name_.IsEmpty() && code_ == ReadMissing) {
        int j = 0;
        for (String name = properties.Name(j); !name.IsEmpty(); name = properties.Name(++j)) {
            if (j > 0)
                PadSpaces(console_, PrefixWidth);
            console_ << ' ' << name.Text() << '=' << properties.Value(j) << '\n';
        }
        // WriteRow returns without ending the line for this table, so each path here has to write
        // its own newline, even for a model with no properties.
        if (j == 0)
            console_ << '\n';
        return;
    }
    // index_ was found in the first row's model, and this contact's model may have another
    // property at that place. Comparing the name prevents printing that other value under the
    // wanted name.
    if (!name_.IsEmpty() && properties.Name(index_ - 1).Compare(name_) == 0) {
        console_ << ' ' << name_.Text() << '=' << properties.Value(index_ - 1) << '\n';
        return;
    }
    // Marks a contact whose model doesn't have the wanted name at that index. A keyword that
    // matched nothing leaves name_ empty and brings every row here.
    console_ << " xxxxxxxxxxxx \n";
}

void ContactListing::WriteStrengths(double normal, double shear) {
    console_ << std::setw(11) << normal << ' ' << std::setw(11) << shear;
}

void ContactListing::WriteExtra(const ExtraArray &extras) {
    // Needs an index that CheckExtraIndex has accepted, which WriteRow does before the prefix;
    // index 1 reads element 0.
    const_cast<ExtraArray &>(extras).At(extra_ - 1).Print(console_);
}

void ContactListing::WriteDamping(double normalRatio, double shearRatio, bool noTension, int32_t mode) {
    // The widths 12, 12, 13 and 13 equal the dashes in DampingHeader, and the words true and false
    // are padded like the numbers.
    console_ << std::setw(12) << normalRatio << ' ' << std::setw(12) << shearRatio << ' ' << std::setw(13)
             << (noTension ? "true" : "false") << ' ' << std::setw(13) << mode;
}

void PrintContacts(Command &command, Console &console, const Range *range, bool includeInactive) {
    PrintContactsOf(ContactList::Instance(), command, console, range, includeInactive, InformationHeader,
                    ForceHeader);
}
