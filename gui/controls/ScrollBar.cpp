/*
 * Moves and reads native scroll bars through scroll info records whose mask selects position,
 * range or page. The bar itself holds these numbers. For line, page and end codes the peer works
 * out a target, sets it and reports the position the bar accepted; thumb codes are passed on
 * without a move.
 */
#include "gui/controls/ScrollBar.h"

#include "gui/controls/ControlClasses.h"
#include "gui/windows/WindowProcs.h"
#include "platform/ui/controls/ScrollBar.h"

namespace {

// Without a window the record keeps its initial values, and the getters answer from those.
ui::ScrollInfo Read(ui::WindowId bar, std::uint32_t mask) {
    ui::ScrollInfo info;
    info.mask = mask;
    if (bar)
        ui::GetScrollInfo(*Layer(), bar, info);
    return info;
}

void Write(ui::WindowId bar, const ui::ScrollInfo &info) {
    if (bar)
        ui::SetScrollInfo(*Layer(), bar, info, true);
}

} // namespace

WindowHandle *ScrollBar::NewHandle() {
    return new ScrollBarPeer(*this, ControlKind() == KindVerticalScrollBar ? ui::SBS_VERT : ui::SBS_HORZ);
}

void ScrollBar::SetInt(std::int32_t position) {
    ui::ScrollInfo info;
    info.mask = ui::SIF_POS;
    info.pos = position;
    Write(Hwnd(), info);
}

std::int32_t ScrollBar::GetInt() { return Read(Hwnd(), ui::SIF_POS).pos; }

void ScrollBar::Make(NativeWindow *parent, const DeviceRect *rect, const String &, std::uint32_t) {
    CreateNative(parent, parent, String(""), rect);
    // With the range 0 to 0 the bar has no position but 0 until SetRange is called.
    SetRange(0, 0);
    SetPage(0);
}

void ScrollBar::SetRange(std::int32_t min, std::int32_t max) {
    ui::ScrollInfo info;
    info.mask = ui::SIF_RANGE;
    info.min = min;
    info.max = max;
    Write(Hwnd(), info);
}

void ScrollBar::SetPage(std::int32_t page) {
    ui::ScrollInfo info;
    info.mask = ui::SIF_PAGE;
    // The field is unsigned: a page of -1 would otherwise become 4294967295.
    info.page = std::uint32_t(std::max(page, 0));
    Write(Hwnd(), info);
}

std::pair<std::int32_t, std::int32_t> ScrollBar::GetRange() {
    const ui::ScrollInfo info = Read(Hwnd(), ui::SIF_RANGE);
    return {info.min, info.max};
}

std::int32_t ScrollBar::GetPage() { return std::int32_t(Read(Hwnd(), ui::SIF_PAGE).page); }

ScrollBarPeer::ScrollBarPeer(ScrollBar &bar, std::uint32_t style)
    : NativeControlPeer(bar, RegisterScrollBarClass().name, style, RegisterScrollBarClass().nativeProc),
      bar_(bar) {}

bool ScrollBarPeer::TranslateNotification(Event &event) {
    const std::int32_t position = bar_.GetInt();
    std::int32_t target = position;
    switch (ui::LowWord(event.wParam)) {
    case ui::SB_LINEUP:
        target = position - 1, event.value4 = 1;
        break;
    case ui::SB_LINEDOWN:
        target = position + 1, event.value4 = 2;
        break;
    case ui::SB_PAGEUP:
        target = position - bar_.GetPage(), event.value4 = 3;
        break;
    case ui::SB_PAGEDOWN:
        target = position + bar_.GetPage(), event.value4 = 4;
        break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK:
        // The bar's own position does not follow the thumb, so the position comes from the
        // message, whose high word can carry at most 65535.
        event.value2 = std::int32_t(ui::HighWord(event.wParam));
        event.value4 = ui::LowWord(event.wParam) == ui::SB_THUMBTRACK ? 5 : 6;
        return true;
    case ui::SB_TOP:
        target = bar_.GetRange().first, event.value4 = 7;
        break;
    case ui::SB_BOTTOM:
        target = bar_.GetRange().second, event.value4 = 8;
        break;
    default:
        return false;
    }
    // The target may lie outside the range; the bar trims it. With range 0 to 100, page 10 and
    // position 88, a page down asks for 98, but the last position is 100 - 10 + 1 = 91, so value 2
    // must be read back as 91.
    bar_.SetInt(target);
    event.value2 = bar_.GetInt();
    return true;
}
