#pragma once

#include "gui/common/PlaneControls.h"
#include "gui/dialogs/DialogPage.h"
#include "kernel/maths/Plane.h"

// The cutting plane of a three-dimensional view: its origin and either its normal or its dip and
// dip direction (shown in degrees), edited as a copy and given back on OK.
class CuttingPlaneDialog : public DialogPage {
public:
    CuttingPlaneDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK, with the plane edited; Cancel leaves it as it was.
    bool Run(::Window *owner, const String &title, Plane &plane);

private:
    Plane plane_;
    PlaneControls controls_;
};

// The program's one cutting-plane dialog, reused for every run.
CuttingPlaneDialog &TheCuttingPlaneDialog();
