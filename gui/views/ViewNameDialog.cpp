/*
 * Lets the user enter the number and name of a view, for a new view or as the target of a copy.
 * The entry lives in key_, which the check boxes and edits change through OnCommand; after such a
 * change the OK button (id 1) is set from a test of key_. The base dialog wants a key no view has,
 * while the copy dialog also takes an existing view other than the source. Run sets the view list
 * and RunCopy the source before the dialog opens, because SetValues already reads them.
 */
#include "gui/views/ViewNameDialog.h"

#include "graph/ViewList1.h"
#include "graph/views/ViewBase.h"
#include "gui/controls/Control.h"
#include "gui/controls/ListBox.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {
enum : std::int32_t {
    IdBox = 10,
    IdEdit = 11,
    NameBox = 12,
    NameEdit = 13,
    ViewListId = 14,
    SettingsBox = 20,
    ItemsBox = 21
};
constexpr std::uint32_t NoSelectionList = 0x103;
} // namespace

ViewNameDialog::ViewNameDialog() : DialogPage(String("Create a ViewPort")) {}

DialogBody &ViewNameDialog::Build() {
    AddKeyControls();
    return DialogPage::Build();
}

void ViewNameDialog::AddKeyControls() {
    AddControl(KindCheckBox, IdBox, 0, 0, 150, 15, String("~ID"), 3);
    AddControl(KindLabelledEdit, IdEdit, 10, 20, 140, 15, String("ID: "), 1);
    AddControl(KindCheckBox, NameBox, 0, 40, 150, 15, String("~Name"), 3);
    AddControl(KindLabelledEdit, NameEdit, 10, 60, 140, 15, String("Name: "), 1);
    AddControl(KindStaticText, 0, 160, 0, 150, 15, String("List of Views:"), 0);
    AddControl(KindListBox, ViewListId, 160, 20, 150, 95, String(), NoSelectionList);
    AddControl(KindPushButton, 1, 40, 120, 80, 20, String("~OK"), 131);
    AddControl(KindPushButton, 2, 190, 120, 80, 20, String("~Cancel"), 0);
}

// Starts from a new key, since the dialog object keeps the last run's entry. The first number
// without a view is offered: with views 1, 2 and 4 the loop stops at 3. Without a view list OK is
// off.
void ViewNameDialog::SetValues() {
    key_ = ViewKey();
    std::int32_t number = 1;
    while (views_ && views_->Find(ViewKey(number)))
        ++number;
    key_.SetNumber(number);
    SetInt(IdBox, 1);
    SetInt(IdEdit, number);
    SetInt(NameBox, 0);
    SetText(NameEdit, String());
    Enable(NameEdit, false);
    Enable(IdEdit, true);
    if (auto *list = dynamic_cast<ListBox *>(Control(ViewListId))) {
        list->Clear();
        for (ViewBase *view = views_ ? views_->First() : nullptr; view; view = views_->NextOf(view))
            list->AddItem(view->Key().Text(), 0);
    }
    Enable(1, IsNewKey());
    DialogPage::SetValues();
}

bool ViewNameDialog::IsNewKey() const { return !key_.IsEmpty() && views_ && !views_->Find(key_); }

// The flag in key_ is flipped first; check box and edit are then set from it, so that the three
// agree.
void ViewNameDialog::ToggleNumber() {
    key_.SetNumberGiven(!key_.HasNumber());
    SetInt(IdBox, key_.HasNumber());
    Enable(IdEdit, key_.HasNumber());
}

void ViewNameDialog::ToggleName() {
    key_.SetNameGiven(!key_.HasName());
    SetInt(NameBox, key_.HasName());
    Enable(NameEdit, key_.HasName());
}

// A number another view has is put back, and the edit keeps the focus.
void ViewNameDialog::ReadNumber(::Control &control) {
    const std::int32_t number = control.GetInt();
    if (views_ && views_->Find(ViewKey(number))) {
        // key_ still holds the last accepted number: with 3 offered and view 2 present, typing 2
        // brings 3 back.
        control.SetInt(key_.Number());
        FocusControl(IdEdit);
        return;
    }
    control.SetInt(number);
    key_.SetNumber(number);
}

// The same rule for the name: one that finds a view is replaced by the name in key_.
void ViewNameDialog::ReadName(::Control &control) {
    const String name = control.GetText();
    if (views_ && views_->Find(ViewKey(name))) {
        control.SetText(key_.Name());
        FocusControl(NameEdit);
        return;
    }
    key_.SetName(name);
}

bool ViewNameDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                               std::int32_t value4) {
    switch (id) {
    case IdBox:
        ToggleNumber();
        break;
    case IdEdit:
        if (control)
            ReadNumber(*control);
        break;
    case NameBox:
        ToggleName();
        break;
    case NameEdit:
        if (control)
            ReadName(*control);
        break;
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
    Enable(1, IsNewKey());
    return true;
}

bool ViewNameDialog::Run(::Window *owner, ViewList1 *views) {
    views_ = views;
    return RunModal(owner) == 1;
}

ViewNameDialog &TheViewNameDialog() {
    static ViewNameDialog dialog;
    return dialog;
}

// The base's Build is passed over, as it would add the key controls a second time.
DialogBody &ViewSettingsDialog::Build() {
    AddKeyControls();
    AddControl(KindCheckBox, SettingsBox, 0, 80, 150, 15, String("~Settings"), 0);
    AddControl(KindCheckBox, ItemsBox, 0, 100, 150, 15, String("~Plot Items"), 0);
    return DialogPage::Build();
}

// The base sets OK by its own rule, so this dialog's test has to come last. The list becomes
// selectable, because a line picked in it names the target.
void ViewSettingsDialog::SetValues() {
    ViewNameDialog::SetValues();
    if (auto *list = dynamic_cast<ListBox *>(Control(ViewListId)))
        list->SetNoSelect(false);
    copySettings_ = copyItems_ = 1;
    SetInt(SettingsBox, 1);
    SetInt(ItemsBox, 1);
    Enable(1, IsValidTarget());
}

// A number and a name given together must lead to the same view or both to none: number 2 of one
// view with the name of another is refused. A key that finds nothing passes the last test, as null
// differs from the source.
bool ViewSettingsDialog::IsValidTarget() const {
    if (key_.IsEmpty() || !views_)
        return false;
    if (key_.HasNumber() && key_.HasName() &&
        views_->Find(ViewKey(key_.Number())) != views_->Find(ViewKey(key_.Name())))
        return false;
    return views_->Find(key_) != source_;
}

// The backslash parts number and name: in "2\walls" it is at index 1, giving 2 and "walls".
void ViewSettingsDialog::TakeListLine(const String &line) {
    const std::string text = line.Text();
    const std::size_t slash = text.find('\\');
    ViewKey key;
    if (slash != std::string::npos)
        key = ViewKey(std::int32_t(std::strtoul(text.substr(0, slash).c_str(), nullptr, 10)),
                      String(text.substr(slash + 1).c_str()));
    else if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        key = ViewKey(std::int32_t(std::strtoul(text.c_str(), nullptr, 10)));
    else
        key = ViewKey(line);
    key_ = key;
    ShowKey();
}

void ViewSettingsDialog::ShowKey() {
    SetInt(IdBox, key_.HasNumber());
    SetInt(NameBox, key_.HasName());
    Enable(IdEdit, key_.HasNumber());
    Enable(NameEdit, key_.HasName());
    SetInt(IdEdit, key_.Number());
    SetText(NameEdit, key_.Name());
}

bool ViewSettingsDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    switch (id) {
    case IdBox:
        ToggleNumber();
        break;
    case IdEdit:
        // An existing view's number is accepted here, unlike in ReadNumber, since a copy may go
        // into that view.
        if (control)
            key_.SetNumber(control->GetInt());
        break;
    case NameBox:
        ToggleName();
        break;
    case NameEdit:
        if (control)
            key_.SetName(control->GetText());
        break;
    case ViewListId:
        if (control)
            TakeListLine(control->GetText());
        break;
    case SettingsBox:
    case ItemsBox: {
        std::uint8_t &flag = id == SettingsBox ? copySettings_ : copyItems_;
        flag = !flag;
        SetInt(id, flag);
        Enable(1, copySettings_ || copyItems_);
        return true;
    }
    default:
        return ViewNameDialog::OnCommand(id, control, value2, value4);
    }
    Enable(1, IsValidTarget());
    return true;
}

// The source is set before Run, because SetValues tests the key against it. The target is cleared
// first, so it is null after Cancel; after OK it is null when the key finds no view, and Key()
// then tells what was entered.
bool ViewSettingsDialog::RunCopy(::Window *owner, ViewBase &source) {
    source_ = &source;
    target_ = nullptr;
    SetTitle(String("Copy View ") + source.Key().Text() + " to ...");
    if (!Run(owner, source.Owner()))
        return false;
    target_ = views_ ? views_->Find(key_) : nullptr;
    return true;
}

ViewSettingsDialog &TheViewSettingsDialog() {
    static ViewSettingsDialog dialog;
    return dialog;
}
