#pragma once

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "lawbase/ContactModel.h"
#include "lawbase/PropBlock.h"

#include <cstdint>

class Console;

// When the command's next word is "load": loads the plug-in library the word after names
// (user-defined-model mode only) and answers true.
bool LoadContactModelPlugin(Command &command, Console &console);
// The loaded model the command's next word names; null when the reader found none.
const ContactModel *ChooseContactModel(Command &command);
// The notice "user-defined contact model [<name>] installed at <count> contacts".
void ReportContactModelInstalled(Console &console, const ContactModel &model, int32_t count);

// Clones the named loaded model onto every contact the range accepts, each from the contact's own
// properties; answers how many. RangeContains is the dimension's, found beside its contact.
template <class D> int32_t InstallUserModelOf(Command &command, Console &console, const Range *range) {
    const ContactModel *chosen = ChooseContactModel(command);
    if (!chosen)
        return 0;
    int32_t count = 0;
    D::ContactList::Instance().ForEach([&](typename D::Contact &contact) {
        if (!RangeContains(range, contact))
            return;
        delete contact.GetUserModel();
        contact.AttachUserModel(nullptr);
        contact.UpdateProperties();
        PropBlock block;
        contact.FillPropBlock(block);
        contact.AttachUserModel(chosen->Clone(&block));
        ++count;
    });
    ReportContactModelInstalled(console, *chosen, count);
    return count;
}

// MODEL, written once for both programs: "model load <file>", else "model <name>" with optional
// range words. Answers how many contacts got a model.
template <class D> int32_t ContactModelCommandOf(Command &command, Console &console) {
    Range range;
    range.Parse(command);
    if (!command.HasMore())
        command.CheckParameters(ReadMissing);
    if (LoadContactModelPlugin(command, console))
        return 0;
    return InstallUserModelOf<D>(command, console, &range);
}
