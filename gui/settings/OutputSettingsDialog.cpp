/*
 * Edits five output switches and the echo file name in members, and touches the console and the
 * input stack only after OK. Run loads the current state before opening the dialog, SetValues
 * shows it, and OnCommand changes the members alone. Box ids, label texts and flags_ share one
 * order, which lets loops and subtraction replace a case for each box.
 */
#include "gui/settings/OutputSettingsDialog.h"

#include "gui/common/FileDialog.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/settings/SystemSettingsDialog.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"

namespace {
enum : std::int32_t { PaginationBox = 100, WarningsBox, NoticesBox, EchoBox, RecordBox, EchoFileButton };
// Must follow the order of the box ids above, since a flag's index is its id less PaginationBox.
enum Flag { Pagination, Warnings, Notices, Echo, Recording };
} // namespace

OutputSettingsDialog::OutputSettingsDialog() : DialogPage(String("System Output Settings")) {}

DialogBody &OutputSettingsDialog::Build() {
    static const char *const texts[] = {"~Pagination", "~Warning messages", "~Informational messages",
                                        "~Echo", "~Echo to file"};
    for (std::int32_t i = 0; i < 5; ++i)
        AddControl(KindCheckBox, PaginationBox + i, 0, 20 * i, 250, 15, String(texts[i]), i == 0 ? 3 : 1);
    // The text is a placeholder until SetValues puts the echo file's name on the button.
    AddControl(KindPushButton, EchoFileButton, 10, 100, 240, 20, String("Dummy"), 1);
    return DialogPage::Build();
}

void OutputSettingsDialog::AddOkCancel() { AddOkCancelBelow(*this); }

void OutputSettingsDialog::SetValues() {
    for (std::int32_t i = 0; i < 5; ++i)
        SetInt(PaginationBox + i, flags_[i]);
    SetText(EchoFileButton, echoFile_);
    DialogPage::SetValues();
}

bool OutputSettingsDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                     std::int32_t value4) {
    if (id >= PaginationBox && id <= RecordBox) {
        // For NoticesBox, 102 - 100 = 2 selects flags_[Notices].
        bool &flag = flags_[id - PaginationBox];
        flag = !flag;
        SetInt(id, flag);
        return true;
    }
    if (id != EchoFileButton)
        return DialogPage::OnCommand(id, control, value2, value4);
    FileDialogRequest &request = EchoFileRequest();
    request.file = echoFile_;
    // A cancelled file dialog leaves the earlier name in place.
    if (FileDialog::Run(String("Select Echo File"), request, Window())) {
        echoFile_ = request.file;
        SetText(EchoFileButton, echoFile_);
    }
    return true;
}

bool OutputSettingsDialog::Run(Console *console, InputStack &input, ::Window *owner) {
    // Without a console its three switches show as off, and the same test below skips writing them
    // back.
    flags_[Pagination] = console && console->Pagination();
    flags_[Warnings] = console && console->Warnings();
    flags_[Notices] = console && console->Notices();
    flags_[Echo] = input.Echo();
    flags_[Recording] = input.Recording();
    String name;
    echoFile_ = input.RecordFileName(name);
    if (RunModal(owner) != 1)
        return false;
    if (console) {
        console->SetPagination(flags_[Pagination]);
        console->SetWarnings(flags_[Warnings]);
        console->SetNotices(flags_[Notices]);
    }
    input.SetEcho(flags_[Echo]);
    input.SetRecording(flags_[Recording], console);
    input.SetRecordFile(echoFile_, console);
    return true;
}
