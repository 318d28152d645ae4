/*
 * Handles the commands that load contact-model plug-ins, install a loaded model on contacts, list
 * the registered models and set their properties. The loops over contacts sit in the templates of
 * the two "Of" headers, which call back into the readers and notices defined here;
 * ContactModelCommand and ContactModelPropertyCommand instantiate those templates for Dim3. A word
 * that is neither "load" nor a model property stays in the command, so that the next reader can
 * try it.
 */
#include "model/contacts/contactmodels/ContactModelCommand.h"
#include "model/contacts/contactmodels/ContactModelCommandOf.h"
#include "model/contacts/contactmodels/ContactModelPropertyOf.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/ConfigFlags.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ContactPropertyCommand.h"
#include "model/dimension/Dim3.h"
#include "model/hotpath/ContactShare.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <vector>

namespace {

const ModelCommandKeyword KwLoad("load");
const Message *const LoadTable[] = {&KwLoad, nullptr};

const ModelErrorMessage UdmModeOff("C++ UDM mode not available");
const ModelGeneralMessage ModelLoaded("+++ Contact Model in file %1 loaded");
const ModelGeneralMessage ModelHeading("Model ...");
const ModelGeneralMessage ModelHeader("      Name  Version\n"
                                      "---------- --------");
const ModelGeneralMessage ModelInstalled("user-defined contact model [%1] installed at %2 contacts");
const ModelGeneralMessage PropertyAccepted("%1 accepted by %2 user-defined contact models");

// Plug-in libraries are Windows-named in command files: a name without a dot gets ".dll", which
// the loader then also tries as ".so" and "lib<stem>.so".
constexpr const char *PluginExtension = "dll";

} // namespace

bool LoadContactModelPlugin(Command &command, Console &console) {
    int which = 0;
    if (command.MatchKeywordList(LoadTable, &which) != ReadOk)
        return false;
    // Tested only after "load" has matched, so installing a model by name works without
    // user-defined-model mode.
    if (!UdmMode)
        throw TVRExcept(UdmModeOff.Text());
    const String file = command.Filename(PluginExtension);
    bool nonFatal = true;
    const char *answer = ContactModel::Load(file.Text(), nonFatal);
    // A null answer means the library was loaded. A text is raised as an error when the loader
    // cleared nonFatal; otherwise it is shown as a notice and the command still counts as handled.
    if (!answer) {
        console.WriteNoticeLine(FormatMessageArgs(ModelLoaded.Text(), file.Text()).Text());
        return true;
    }
    // The loader's text lives only until its next call.
    const String text(answer);
    if (!nonFatal)
        throw TVRExcept(text.Text());
    console.WriteNoticeLine(text.Text());
    return true;
}

// Empty registry slots are skipped in the name list and the vector alike, which keeps the two in
// step. With slots A, null, B the list is "A B"; choosing B answers 2, and models[1] is B.
const ContactModel *ChooseContactModel(Command &command) {
    std::vector<const ContactModel *> models;
    String names;
    for (int i = 0; i < ContactModel::NumModels(); ++i) {
        const ContactModel *model = ContactModel::GetModel(i);
        if (!model)
            continue;
        if (!models.empty())
            names.Append(" ");
        names.Append(model->Name());
        models.push_back(model);
    }
    const int which = command.Choose(names.Text());
    return which < 1 ? nullptr : models[which - 1];
}

void ReportContactModelInstalled(Console &console, const ContactModel &model, int32_t count) {
    const String number = IntToString(count);
    console.WriteNoticeLine(FormatMessageArgs(ModelInstalled.Text(), model.Name(), number.Text()).Text());
}

// Loading a library answers 0, as does a range that accepts no contact, so the revision rises only
// when a contact got a new model.
void ContactModelCommand(Command &command, Console &console) {
    // The cycle's cached pair runs know their laws by this revision.
    if (ContactModelCommandOf<Dim3>(command, console))
        ++ContactLawRevision();
}

int PrintContactModels(Console &console) {
    console << ModelHeading.Text() << '\n' << ModelHeader.Text() << '\n';
    int count = 0;
    for (int i = 0; i < ContactModel::NumModels(); ++i) {
        const ContactModel *model = ContactModel::GetModel(i);
        if (!model)
            continue;
        // The widths 10 and 8 match the dashes under the header.
        console << std::setw(10) << model->Name() << ' ' << std::setw(8) << model->Version() << '\n';
        ++count;
    }
    return count;
}

// The word is skipped only once a loaded model knows it. On ReadUnrecognized, name already holds
// the word although the command has not moved.
int ReadContactModelProperty(Command &command, String &name) {
    if (!command.HasMore())
        return ReadMissing;
    name = command.Token();
    if (!ContactModel::IsCprop(name.Text()))
        return ReadUnrecognized;
    command.Skip();
    return ReadOk;
}

int ContactModelPropertyIndex::Of(const ContactModel &model) {
    // The 0 is a placeholder, replaced at once for a new type. A -1 is kept too, so a type without
    // the property is also asked just once.
    const auto [entry, added] = indexByType_.try_emplace(model.Type(), 0);
    if (added)
        entry->second = model.NameToIndex(name_.Text());
    return entry->second;
}

void ReportContactModelProperty(Console &console, const String &name, int32_t count) {
    const String number = IntToString(count);
    console.WriteNoticeLine(FormatMessageArgs(PropertyAccepted.Text(), name.Text(), number.Text()).Text());
}

int ContactModelPropertyCommand(Command &command, Console &console, const Range *range) {
    return ContactModelPropertyCommandOf<Dim3>(command, console, range);
}
