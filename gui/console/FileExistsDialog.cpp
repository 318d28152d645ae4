/*
 * Asks whether an existing file is to be overwritten, appended to or left alone. Ask stores the
 * file name and the append rule, SetValues shapes the page from them, and OnCommand turns the
 * chosen button into the number that Ask returns. One shared dialog serves the program, so each
 * Ask replaces the name and rule of the one before.
 */
#include "gui/console/FileExistsDialog.h"

#include "gui/controls/PushButton.h"

namespace {

constexpr std::int32_t QuestionId = 12;
constexpr std::int32_t OverwriteId = 10;
constexpr std::int32_t AppendId = 11;
constexpr std::int32_t CancelId = 2;
constexpr std::int32_t DefaultId = 1;

// These answers differ from the control ids: the Append button has id 11 but answers 1.
// GuiTerminal::AskFileExists passes them on unchanged, so their values must stay as its callers
// expect.
constexpr std::int32_t Overwrite = 2;
constexpr std::int32_t Append = 1;
constexpr std::int32_t Cancel = 0;

} // namespace

FileExistsDialog::FileExistsDialog() : DialogPage(String("File Already Exists!")) {}

FileExistsDialog &TheFileExistsDialog() {
    static FileExistsDialog dialog;
    return dialog;
}

DialogBody &FileExistsDialog::Build() {
    AddControl(KindStaticText, QuestionId, 0, 0, 380, 15, String("File Already Exists!"), 64);
    AddControl(KindPushButton, OverwriteId, 20, 30, 100, 20, String("~Overwrite"), 3);
    AddControl(KindPushButton, AppendId, 140, 30, 100, 20, String("~Append"), 0);
    AddControl(KindPushButton, CancelId, 260, 30, 100, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void FileExistsDialog::SetValues() {
    SetText(QuestionId, String("File ") + fileName_ + " Already Exists!");
    Enable(AppendId, !noAppend_);
    // The focus and the default mark go to the same button, and the mark is cleared on the other,
    // since the dialog is reused and may have had the opposite rule last time.
    const std::int32_t focused = noAppend_ ? OverwriteId : AppendId;
    FocusControl(focused);
    for (std::int32_t id : {OverwriteId, AppendId})
        if (::Control *button = Control(id))
            button->SetDefault(id == focused);
}

bool FileExistsDialog::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    switch (id) {
    case OverwriteId:
        End(Overwrite);
        return true;
    case AppendId:
        End(Append);
        return true;
    case CancelId:
        End(Cancel);
        return true;
    // No button has this id; it must give the same answer as the button that SetValues marked as
    // default.
    case DefaultId:
        End(noAppend_ ? Overwrite : Append);
        return true;
    default:
        return false;
    }
}

std::int32_t FileExistsDialog::Ask(const String &fileName, bool noAppend) {
    fileName_ = fileName;
    noAppend_ = noAppend;
    return RunModal(nullptr);
}
