#pragma once

#include "gui/controls/Control.h"

// A control the program draws: pressed while the left button is held on it (the mouse captured
// meanwhile), clicked by a release inside or by Space (a visible blink first). Disabled controls
// take neither.
class BitmapControl : public Control {
public:
    using Control::Control;

    std::int32_t OnMessage(Event event) override;
    // The click's action: a control event with the value.
    virtual void Click();
};

// The 3D frame of the drawn controls, in the rectangle less 2 at right and bottom: sunken while
// pressed, else raised; the inside in the button face. Nothing while the control is hidden.
void DrawBevel(Control &control, const DeviceRect &rect, bool pressed, bool enabled);
