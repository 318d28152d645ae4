#include "model/contacts/Contact.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "model/bodies/Body.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/DefaultContactModel.h"

#include <iomanip>

namespace {

const ModelCommandKeyword KwInformation("information");
const ModelCommandKeyword KwProperties("properties");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwForce("force");
const ModelCommandKeyword KwStrength("strength");
const ModelCommandKeyword KwExtra("extra");
const ModelCommandKeyword KwDamping("damping");

enum Listing { Information = 1, Properties, Position, Force, Strength, Extra, Damping };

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

constexpr int PrefixWidth = 37;

const Message &Heading(int listing) {
    static const Message *const headings[] = {&InformationHeading, &PropertiesHeading, &PositionHeading,
                                              &ForceHeading,       &StrengthHeading,   &ExtraHeading,
                                              &DampingHeading};
    return *headings[listing - 1];
}

const Message &Header(int listing) {
    static const Message *const headers[] = {&InformationHeader, &PropertiesHeader, &PositionHeader,
                                             &ForceHeader,       &StrengthHeader,   &ExtraHeader,
                                             &DampingHeader};
    return *headers[listing - 1];
}

// " id1 id2" with the tag of the second body and the model name: 37 characters.
void WritePrefix(Console &console, const Contact &contact) {
    console << ' ' << std::setw(6) << (contact.End1() ? contact.End1()->id : 0) << ' ' << std::setw(6)
            << (contact.End2() ? contact.End2()->id : 0);
    const uint8_t kind = contact.End2() ? contact.End2()->Kind() : contact.End2Kind();
    if (kind == BallKind)
        console << "  ";
    else if (kind == WallKind || kind == FlatWallKind)
        console << "W ";
    console << std::setw(20) << contact.ModelName() << ' ';
}

void WriteInformation(Console &console, const Contact &contact) {
    const bool ballBond = contact.Bonded() && contact.End2() && contact.End2()->Kind() == BallKind;
    const char element = contact.Rare().wallElementKind == 3   ? 'V'
                         : contact.Rare().wallElementKind == 4 ? 'E'
                                                               : 'F';
    console << (ballBond ? "XXXXX" : "     ") << ' ' << (contact.GetParallelBond() ? "XXXXX" : "     ") << ' '
            << std::setw(4) << contact.Rare().jointSet << ' ' << std::setw(2) << element;
}

// The property names of a contact's model, user or default.
class ModelProperties {
public:
    explicit ModelProperties(const Contact &contact) : contact_(contact) {}

    String Name(int index) const {
        if (contact_.GetUserModel()) {
            const char *name = contact_.GetUserModel()->GetPropName(index);
            return String(name ? name : "");
        }
        return contact_.DefaultModel() ? contact_.DefaultModel()->GetPropName(index) : String();
    }
    double Value(int index) const {
        if (contact_.GetUserModel())
            return contact_.GetUserModel()->ReturnProp(index);
        return contact_.DefaultModel() ? contact_.DefaultModel()->GetProp(index) : 0.0;
    }
    // Blank-separated, for the keyword reader.
    String Words() const {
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
    const Contact &contact_;
};

// The properties listing matches the property name once, at the first printed contact.
struct PropertyChoice {
    bool matched = false;
    int code = ReadMissing;
    int index = 0;
    String name;
};

void WriteProperties(Console &console, Command &command, const Contact &contact, PropertyChoice &choice) {
    const ModelProperties properties(contact);
    if (!choice.matched) {
        choice.matched = true;
        const String words = properties.Words();
        choice.code = command.MatchKeywords(words.Text(), &choice.index);
        if (choice.code == ReadOk)
            choice.name = properties.Name(choice.index - 1);
    }
    if (choice.name.IsEmpty() && choice.code == ReadMissing) {
        int j = 0;
        for (String name = properties.Name(j); !name.IsEmpty(); name = properties.Name(++j)) {
            if (j > 0)
                PadSpaces(console, PrefixWidth);
            console << ' ' << name.Text() << '=' << properties.Value(j) << '\n';
        }
        if (j == 0)
            console << '\n';
        return;
    }
    if (!choice.name.IsEmpty() && properties.Name(choice.index - 1).Compare(choice.name) == 0) {
        console << ' ' << choice.name.Text() << '=' << properties.Value(choice.index - 1) << '\n';
        return;
    }
    console << " xxxxxxxxxxxx \n";
}

void WriteLine(Console &console, Command &command, const Contact &contact, int listing, int32_t extra,
               PropertyChoice &choice) {
    // Checked first, so that the error does not leave half a line behind.
    if (listing == Extra && (extra < 1 || extra > contact.Rare().extras.Count()))
        throw TVRExcept(ExtraIndexTooLarge.Text());
    WritePrefix(console, contact);
    switch (listing) {
    case Information:
        WriteInformation(console, contact);
        break;
    case Properties:
        WriteProperties(console, command, contact, choice);
        return;
    case Position:
        console << std::setw(11);
        WriteVec3(console, contact.Point());
        break;
    case Force:
        console << std::setw(11) << contact.NormalForce() << ' ' << std::setw(11);
        WriteVec3(console, contact.ShearForce());
        break;
    case Strength:
        console << std::setw(11) << contact.Rare().n_bond << ' ' << std::setw(11) << contact.Rare().s_bond;
        break;
    case Extra:
        const_cast<ExtraArray &>(contact.Rare().extras).At(extra - 1).Print(console);
        break;
    case Damping:
        console << std::setw(12) << contact.NormalDampingRatio() << ' ' << std::setw(12)
                << contact.ShearDampingRatio() << ' ' << std::setw(13)
                << (contact.NormalNoTension() ? "true" : "false") << ' ' << std::setw(13)
                << contact.DampingMode();
        break;
    }
    console << '\n';
}

} // namespace

void PrintContacts(Command &command, Console &console, const Range *range, bool includeInactive) {
    const PaginationScope pagination(console);
    int listing = Information;
    const int code = command.MatchKeywordList(ListingTable, &listing);
    if (code == ReadMissing)
        listing = Information;
    else
        command.CheckParameters(code);
    const StreamFormat format(console);
    console << std::right << std::scientific << std::setprecision(3);
    int32_t extra = 0;
    if (listing == Extra)
        extra = command.Int();
    const String number = IntToString(extra);
    console << FormatMessageArgs(Heading(listing).Text(), number.Text()).Text() << '\n'
            << FormatMessageArgs(Header(listing).Text(), number.Text()).Text() << '\n';

    PropertyChoice choice;
    ContactList &list = ContactList::Instance();
    for (Contact *contact = list.First(); contact; contact = ContactList::Next(contact)) {
        // A contact without a record gets one; one with a user model drops its record.
        if (!contact->GetUserModel() == !contact->DefaultModel())
            contact->InstallDefaultModel();
        if ((includeInactive || contact->IsActive()) && RangeContains(range, *contact))
            WriteLine(console, command, *contact, listing, extra, choice);
    }
}
