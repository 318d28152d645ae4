/*
 * Both kinds ignore the given text and flags and refuse the focus; the draw area leaves painting
 * to its delegate, while the separator fills itself.
 */
#include "gui/controls/DrawArea.h"

void DrawArea::OnChanged(std::int32_t code) { ForwardEvent(Event(EventControl, Id(), GetInt(), this, code)); }

void DrawArea::Make(NativeWindow *parent, const DeviceRect *rect, const String &, std::uint32_t) {
    CreateNative(parent, parent, String(""), rect);
    SetFocusable(false);
}

void SeparatorLine::OnChanged(std::int32_t) {
    // CreateNative copied the parent's background, so the bar's own colour must be set before
    // clearing.
    SetBackground(Color{0, 0, 0, 0});
    ClearBackground();
}

void SeparatorLine::Make(NativeWindow *parent, const DeviceRect *rect, const String &, std::uint32_t) {
    CreateNative(parent, parent, String(""), rect);
    SetFocusable(false);
}
