#pragma once

#include "graph/items/TargetRange.h"
#include "gui/dialogs/DialogPage.h"

class ModelView;

// "Camera Settings for View <key>" of a two-dimensional view: the target extent or automatic, and
// the move increment, edited on copies and given back on OK.
class TargetDialog : public DialogPage {
public:
    TargetDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK, with the range and the move increment given to the view's plot window.
    bool Run(::Window *owner, ModelView &view);

private:
    void ShowExtent();

    TargetRange range_;
    float moveIncrement_ = 0.0f;
};

// The program's one target dialog, reused for every run.
TargetDialog &TheTargetDialog();
