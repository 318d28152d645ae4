#pragma once

#include "kernel/commands/Command.h"
#include "kernel/core/String.h"
#include "lawbase/ContactModel.h"
#include "model/module/ValueModifier.h"

#include <cstdint>
#include <unordered_map>

class Console;
class Range;

// The property of loaded contact models that PROPERTY names: 0 when the word is one (then skipped),
// else the keyword reader's code (2 at the end of the line, 3 for no such property).
int ReadContactModelProperty(Command &command, String &name);

// The property's index in each model type, looked up at the first contact of the type (-1 when the
// type has no such property). Keyed by type rather than sized by the largest type code, which a
// plug-in chooses freely.
class ContactModelPropertyIndex {
public:
    explicit ContactModelPropertyIndex(const String &name) : name_(name) {}
    int Of(const ContactModel &model);

private:
    const String &name_;
    std::unordered_map<uint32_t, int> indexByType_;
};

// The notice "<name> accepted by <count> user-defined contact models".
void ReportContactModelProperty(Console &console, const String &name, int32_t count);

// The PROPERTY handler for the properties of loaded contact models, written once for both programs:
// the value with its modifier at the point of every contact with a user model in the range, in list
// order. RangeContains is the dimension's, found beside its contact.
template <class D> int ContactModelPropertyCommandOf(Command &command, Console &console, const Range *range) {
    using List = typename D::ContactList;
    String name;
    if (const int code = ReadContactModelProperty(command, name))
        return code;
    ValueModifierOf<typename D::Vector> modifier;
    modifier.Parse(command);

    ContactModelPropertyIndex indices(name);
    int32_t count = 0;
    for (typename D::Contact *contact = List::Instance().First(); contact; contact = List::Next(contact)) {
        ContactModel *model = contact->GetUserModel();
        if (!model || !RangeContains(range, *contact))
            continue;
        const int index = indices.Of(*model);
        if (index < 0)
            continue;
        double value = model->ReturnProp(index);
        modifier.Apply(value, contact->Point());
        model->AcceptProp(index, value);
        ++count;
    }
    ReportContactModelProperty(console, name, count);
    return ReadOk;
}
