#pragma once

#include "graph/views/ViewKey.h"
#include "gui/dialogs/DialogPage.h"

class ViewBase;
class ViewList1;

// "Create a ViewPort": the number and name of a new view, OK only while no view has them.
class ViewNameDialog : public DialogPage {
public:
    ViewNameDialog();

    DialogBody &Build() override;
    // The smallest free number, no name, the list of the views.
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK.
    bool Run(::Window *owner, ViewList1 *views);
    const ViewKey &Key() const { return key_; }

protected:
    void AddKeyControls();
    bool IsNewKey() const;
    void ToggleNumber();
    void ToggleName();

    ViewKey key_;
    ViewList1 *views_ = nullptr;

private:
    void ReadNumber(::Control &control);
    void ReadName(::Control &control);
};

// The program's one view-name dialog, reused for every run.
ViewNameDialog &TheViewNameDialog();

// "Copy View <key> to ...": the key of the view a view is copied to (made when no view has it),
// and whether its settings, its plot items or both are copied.
class ViewSettingsDialog : public ViewNameDialog {
public:
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK; the target is then the view found for the key entered, none when it is new.
    bool RunCopy(::Window *owner, ViewBase &source);
    bool CopySettings() const { return copySettings_ != 0; }
    bool CopyItems() const { return copyItems_ != 0; }
    ViewBase *Target() const { return target_; }

protected:
    bool IsValidTarget() const;

private:
    // "2\walls" gives number and name, "2" a number, any other text a name.
    void TakeListLine(const String &line);
    void ShowKey();

    std::uint8_t copySettings_ = 1;
    std::uint8_t copyItems_ = 1;
    ViewBase *source_ = nullptr;
    ViewBase *target_ = nullptr;
};

// The program's one copy-view dialog, reused for every run.
ViewSettingsDialog &TheViewSettingsDialog();
