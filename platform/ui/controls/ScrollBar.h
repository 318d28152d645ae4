#pragma once

#include "platform/ui/controls/ControlBase.h"

namespace ui {

inline constexpr const char *ScrollBarClass = "scrollbar";

// A scroll bar's range, page and position; the mask names the fields that are set or read.
struct ScrollInfo {
    std::uint32_t mask = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::uint32_t page = 0;
    std::int32_t pos = 0;
    std::int32_t trackPos = 0;
};

// The layer's scroll bar control, across (SBS_HORZ) or down (SBS_VERT). The arrows, the trough and
// the thumb report to the parent as WM_HSCROLL or WM_VSCROLL (the SB_ code in the low word, the
// thumb's position in the high word for the thumb codes, the bar as lparam), each action ending with
// SB_ENDSCROLL; the arrow keys, Page Up, Page Down, Home and End do the same while it has the focus.
// The bar moves only when its owner sets the position. The position stays within
// [min, max - page + 1] when the page is above 0, else within [min, max].
LResult ScrollBarProc(WindowId bar, std::uint32_t message, WParam wParam, LParam lParam);

// SBM_SETSCROLLINFO and SBM_GETSCROLLINFO. Setting answers the position after it; the page is kept
// within 0 and the range's size.
std::int32_t SetScrollInfo(Desktop &desktop, WindowId bar, const ScrollInfo &info, bool redraw);
bool GetScrollInfo(Desktop &desktop, WindowId bar, ScrollInfo &info);

} // namespace ui
