#pragma once

#include "platform/ui/controls/ControlBase.h"

namespace ui {

inline constexpr const char *ButtonClass = "button";

// The layer's button: push (BS_PUSHBUTTON, BS_DEFPUSHBUTTON with its heavier frame), check box and
// radio button. A click (mouse, Space, BM_CLICK) is reported as BN_CLICKED; the check state changes
// only by BM_SETCHECK, so that the owner decides it.
LResult ButtonProc(WindowId button, std::uint32_t message, WParam wParam, LParam lParam);

} // namespace ui
