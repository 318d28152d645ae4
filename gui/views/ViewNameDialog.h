#pragma once

#include "graph/views/ViewKey.h"
#include "gui/dialogs/DialogPage.h"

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
    bool IsNewKey() const;

private:
    void ToggleNumber();
    void ToggleName();
    void ReadNumber(::Control &control);
    void ReadName(::Control &control);

    ViewKey key_;
    ViewList1 *views_ = nullptr;
};

// The program's one view-name dialog, reused for every run.
ViewNameDialog &TheViewNameDialog();
