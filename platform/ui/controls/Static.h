#pragma once

#include "platform/ui/controls/ControlBase.h"

namespace ui {

inline constexpr const char *StaticClass = "static";

// The layer's static text: one line aligned left (SS_LEFT), centred (SS_CENTER) or right (SS_RIGHT),
// its mnemonic underlined. It takes no focus; its mnemonic moves the focus to the next control.
LResult StaticProc(WindowId text, std::uint32_t message, WParam wParam, LParam lParam);

} // namespace ui
