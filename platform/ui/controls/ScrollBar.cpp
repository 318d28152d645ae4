/*
 * Draws a scroll bar and turns presses, drags and keys on it into scroll messages to its parent.
 * ScrollBarProc fetches the bar's ScrollData and hands each message to a helper; painting and hit
 * testing both go through LayoutOf, so the thumb is pressed where it is drawn. A drag runs from
 * Press through Track to Release and changes only trackPos. The position itself changes only
 * through SBM_SETSCROLLINFO, so the parent has to answer a notification with SetScrollInfo for the
 * thumb to stay where it was dropped.
 */
#include "platform/ui/controls/ScrollBar.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlPaint.h"

#include <algorithm>

namespace ui {
namespace {

// Keeps a thumb to take hold of when the page is tiny against the range: a page of 10 in 10000
// steps over a trough of 168 would give length 0.
constexpr std::int32_t MinThumb = 6;

class ScrollData : public ControlData {
public:
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::uint32_t page = 0;
    std::int32_t pos = 0;
    bool tracking = false;
    // Where the drag has taken the thumb, kept apart from pos until the parent accepts it.
    // Painting and SBM_GETSCROLLINFO use it only while tracking is set.
    std::int32_t trackPos = 0;
    // Where the pointer took the thumb, from the thumb's start.
    std::int32_t grip = 0;

    // With a page, the last position is the one whose page ends at max: 0 to 99 with a page of 10
    // stops at 90. A page as large as the range leaves min alone.
    std::int32_t LastPos() const {
        return page > 0 ? std::max(min, std::int32_t(std::int64_t(max) - page + 1)) : max;
    }
    // std::clamp needs a low bound that is not above the high one, hence the inner max.
    std::int32_t Clamp(std::int32_t value) const { return std::clamp(value, min, std::max(min, LastPos())); }
};

// The bar along its axis: the two arrow boxes, the trough between them and the thumb in it.
struct Layout {
    bool vertical = false;
    std::int32_t length = 0;
    std::int32_t breadth = 0;
    std::int32_t arrow = 0;
    std::int32_t thumbStart = 0;
    std::int32_t thumbLength = 0;

    std::int32_t TroughEnd() const { return length - arrow; }
    std::int32_t Travel() const { return TroughEnd() - arrow - thumbLength; }
    gdi::Rect Box(std::int32_t from, std::int32_t to) const {
        return vertical ? gdi::Rect{0, from, breadth, to} : gdi::Rect{from, 0, to, breadth};
    }
};

bool IsVertical(Desktop &desktop, WindowId bar) { return (desktop.Style(bar) & SBS_VERT) != 0; }

// Example: a bar 200 long and 16 broad has a trough of 168. With range 0 to 99 and page 10 the
// thumb is 168 * 10 / 100 = 16 long and can travel 152; position 45 of 90 puts its start at 16 +
// 76 = 92. Without a page the thumb is as long as an arrow box.
Layout LayoutOf(Desktop &desktop, WindowId bar, const ScrollData &state, std::int32_t position) {
    Layout layout;
    gdi::Rect client;
    desktop.GetClientRect(bar, client);
    layout.vertical = IsVertical(desktop, bar);
    layout.length = layout.vertical ? client.bottom : client.right;
    layout.breadth = layout.vertical ? client.right : client.bottom;
    // On a bar too short for two square boxes the arrows share the length, so the trough never
    // becomes negative.
    layout.arrow = std::min(layout.breadth, layout.length / 2);
    const std::int32_t trough = layout.length - 2 * layout.arrow;
    const std::int64_t span = std::int64_t(state.max) - state.min + 1;
    layout.thumbLength =
        state.page > 0 && span > 0
            ? std::int32_t(std::max<std::int64_t>(MinThumb, trough * std::int64_t(state.page) / span))
            : std::min(layout.arrow, trough);
    // The minimum may exceed a short trough; this cap keeps Travel from going below 0.
    layout.thumbLength = std::min(layout.thumbLength, trough);
    const std::int64_t steps = std::int64_t(state.LastPos()) - state.min;
    layout.thumbStart =
        layout.arrow +
        (steps > 0 ? std::int32_t(layout.Travel() * (std::int64_t(position) - state.min) / steps) : 0);
    return layout;
}

std::int32_t AlongAxis(const Layout &layout, LParam lParam) {
    const gdi::Point at = UnpackPoint(lParam);
    return layout.vertical ? at.y : at.x;
}

void Notify(Desktop &desktop, WindowId bar, int code, std::int32_t position) {
    if (const WindowId parent = desktop.Parent(bar))
        desktop.SendMessage(parent, IsVertical(desktop, bar) ? WM_VSCROLL : WM_HSCROLL,
                            MakeWParam(std::uint32_t(code), std::uint32_t(position)), LParam(bar));
}

// Arrow, trough and key actions carry position 0, as only the thumb codes report one.
void Action(Desktop &desktop, WindowId bar, int code) {
    Notify(desktop, bar, code, 0);
    Notify(desktop, bar, SB_ENDSCROLL, 0);
}

void PaintArrow(gdi::DeviceContext &dc, const Layout &layout, const gdi::Rect &box, bool towardsEnd,
                bool enabled) {
    dc.FillRect(box, {false, SysColor(COLOR_BTNFACE)});
    DrawEdge(dc, box, true);
    const std::int32_t cx = (box.left + box.right) / 2;
    const std::int32_t cy = (box.top + box.bottom) / 2;
    const std::int32_t size = std::max(1, (layout.breadth - 4) / 4);
    // The sign turns the triangle round: with breadth 16 size is 3, so a down arrow has its base
    // at cy - 3 and its tip at cy + 3, an up arrow the reverse.
    const std::int32_t tip = towardsEnd ? size : -size;
    gdi::Point points[3];
    if (layout.vertical)
        points[0] = {cx - 2 * size, cy - tip}, points[1] = {cx + 2 * size, cy - tip},
        points[2] = {cx, cy + tip};
    else
        points[0] = {cx - tip, cy - 2 * size}, points[1] = {cx - tip, cy + 2 * size},
        points[2] = {cx + tip, cy};
    const gdi::ColorRef ink = enabled ? SysColor(COLOR_BTNTEXT) : SysColor(COLOR_GRAYTEXT);
    dc.SelectPen({false, 0, ink});
    dc.SelectBrush({false, ink});
    dc.Polygon(points, 3);
}

void Paint(Desktop &desktop, WindowId bar, const ScrollData &state) {
    ControlPaint paint(desktop, bar, WM_CTLCOLORSCROLLBAR);
    if (!paint.dc)
        return;
    gdi::DeviceContext &dc = *paint.dc;
    const Layout layout = LayoutOf(desktop, bar, state, state.tracking ? state.trackPos : state.pos);
    dc.FillRect(paint.client, {false, SysColor(COLOR_SCROLLBAR)});
    PaintArrow(dc, layout, layout.Box(0, layout.arrow), false, paint.enabled);
    PaintArrow(dc, layout, layout.Box(layout.TroughEnd(), layout.length), true, paint.enabled);
    // A disabled bar shows its arrows and trough but no thumb.
    if (layout.thumbLength <= 0 || !paint.enabled)
        return;
    const gdi::Rect thumb = layout.Box(layout.thumbStart, layout.thumbStart + layout.thumbLength);
    dc.FillRect(thumb, {false, SysColor(COLOR_BTNFACE)});
    DrawEdge(dc, thumb, true);
    if (paint.focused)
        DrawFocusMark(dc, {thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2});
}

void Press(Desktop &desktop, WindowId bar, ScrollData &state, LParam lParam) {
    desktop.SetFocus(bar);
    const Layout layout = LayoutOf(desktop, bar, state, state.pos);
    const std::int32_t at = AlongAxis(layout, lParam);
    if (at < layout.arrow)
        Action(desktop, bar, SB_LINEUP);
    else if (at >= layout.TroughEnd())
        Action(desktop, bar, SB_LINEDOWN);
    else if (at < layout.thumbStart)
        Action(desktop, bar, SB_PAGEUP);
    else if (at >= layout.thumbStart + layout.thumbLength)
        Action(desktop, bar, SB_PAGEDOWN);
    else {
        state.tracking = true;
        state.trackPos = state.pos;
        // Keeps the thumb from jumping to the pointer: taken at 97 with its start at 92, the grip
        // is 5, and a pointer at 107 puts the start at 102.
        state.grip = at - layout.thumbStart;
        desktop.SetCapture(bar);
    }
}

void Track(Desktop &desktop, WindowId bar, ScrollData &state, LParam lParam) {
    const Layout layout = LayoutOf(desktop, bar, state, state.pos);
    const std::int32_t start =
        std::clamp(AlongAxis(layout, lParam) - state.grip, layout.arrow, layout.arrow + layout.Travel());
    const std::int64_t steps = std::int64_t(state.LastPos()) - state.min;
    const std::int32_t travel = std::max(1, layout.Travel());
    // Inverts LayoutOf's placing, rounded to the nearest step by adding half the travel: start 102
    // in the example there gives (86 * 90 + 76) / 152 = 51. The travel of at least 1 avoids
    // dividing by 0 when the thumb fills the trough.
    const std::int32_t position = state.Clamp(
        state.min + std::int32_t((std::int64_t(start - layout.arrow) * steps + travel / 2) / travel));
    if (position == state.trackPos)
        return;
    state.trackPos = position;
    desktop.InvalidateRect(bar, nullptr, false);
    Notify(desktop, bar, SB_THUMBTRACK, position);
}

void Release(Desktop &desktop, WindowId bar, ScrollData &state) {
    if (!state.tracking)
        return;
    // The drag ends before the parent is told, so a repaint or query from its handler already goes
    // by pos.
    state.tracking = false;
    desktop.ReleaseCapture();
    desktop.InvalidateRect(bar, nullptr, false);
    Notify(desktop, bar, SB_THUMBPOSITION, state.trackPos);
    Notify(desktop, bar, SB_ENDSCROLL, 0);
}

// Arrow keys of both axes work on either kind of bar; -1 marks a key the bar does not use.
int KeyAction(WParam key) {
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

} // namespace

LResult ScrollBarProc(WindowId bar, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    ScrollData &state = StateOf<ScrollData>(desktop, bar);
    switch (message) {
    case WM_PAINT:
        Paint(desktop, bar, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case SBM_SETSCROLLINFO: {
        const auto &info = *reinterpret_cast<const ScrollInfo *>(lParam);
        if (info.mask & SIF_RANGE) {
            state.min = info.min;
            state.max = std::max(info.min, info.max);
        }
        // Range, page and position are settled in this order because each limits the next. A new
        // range trims the old page too: page 10 on a range cut to 0 to 4 becomes 5, which pins the
        // position to 0. No notification is sent, so a parent may call this from its scroll
        // handler.
        if (info.mask & (SIF_RANGE | SIF_PAGE)) {
            const std::uint32_t page = (info.mask & SIF_PAGE) ? info.page : state.page;
            state.page = std::uint32_t(std::min<std::int64_t>(page, std::int64_t(state.max) - state.min + 1));
        }
        state.pos = state.Clamp((info.mask & SIF_POS) ? info.pos : state.pos);
        if (wParam)
            desktop.InvalidateRect(bar, nullptr, false);
        return state.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto &info = *reinterpret_cast<ScrollInfo *>(lParam);
        if (info.mask & SIF_RANGE)
            info.min = state.min, info.max = state.max;
        if (info.mask & SIF_PAGE)
            info.page = state.page;
        if (info.mask & SIF_POS)
            info.pos = state.pos;
        if (info.mask & SIF_TRACKPOS)
            info.trackPos = state.tracking ? state.trackPos : state.pos;
        return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(desktop, bar, state, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking)
            Track(desktop, bar, state, lParam);
        return 0;
    case WM_LBUTTONUP:
        Release(desktop, bar, state);
        return 0;
    case WM_CAPTURECHANGED:
        state.tracking = false;
        return 0;
    case WM_KEYDOWN:
        if (const int code = KeyAction(wParam); code >= 0)
            Action(desktop, bar, code);
        return 0;
    default:
        return DefControlProc(bar, message, wParam, lParam);
    }
}

std::int32_t SetScrollInfo(Desktop &desktop, WindowId bar, const ScrollInfo &info, bool redraw) {
    return std::int32_t(desktop.SendMessage(bar, SBM_SETSCROLLINFO, redraw, LParam(&info)));
}

bool GetScrollInfo(Desktop &desktop, WindowId bar, ScrollInfo &info) {
    return desktop.SendMessage(bar, SBM_GETSCROLLINFO, 0, LParam(&info)) != 0;
}

} // namespace ui
