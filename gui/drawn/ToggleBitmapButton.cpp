/*
 * Runs a button that shows one or two named bitmaps and, as a toggle, keeps an on state in its
 * value. Create loads the bitmaps and settles the size, OnChanged picks the picture from the
 * pressed state and the value, and Click flips a toggle's value before reporting it.
 */
#include "gui/drawn/ToggleBitmapButton.h"

#include "gui/controls/DescriptorFlags.h"

void ToggleBitmapButton::Create(NativeWindow *parent, NativeWindow *focusDelegate, const String &text, bool toggle,
                                const DeviceRect *rect) {
    // Split on a copy, because the whole text still goes to CreateNative below.
    String rest = text;
    const String first = rest.SplitFirst("; ");
    const String second = rest.SplitFirst("; ");
    // An unknown name is no error: without the first bitmap only the frame is drawn, without the
    // second the first also serves while the button is down.
    if (!first.IsEmpty())
        normal_.Load(first, false);
    if (!second.IsEmpty())
        alternate_.Load(second, false);
    toggle_ = toggle;
    DeviceRect placed = rect ? *rect : DeviceRect{};
    // The size comes from the bitmap, so this has to follow the loading. A 16 x 16 picture at (10,
    // 10) gives a rectangle to (30, 30); a null rectangle is passed on as null.
    if (rect && rect->IsEmpty() && normal_.Exists()) {
        const DeviceSize size = normal_.Size();
        placed = {rect->left, rect->top, rect->left + size.width + 4, rect->top + size.height + 4};
    }
    CreateNative(parent, focusDelegate, text, rect ? &placed : nullptr);
}

void ToggleBitmapButton::Make(NativeWindow *parent, const DeviceRect *rect, const String &text,
                              std::uint32_t flags) {
    Create(parent, parent, text, flags & FlagToggle, rect);
}

void ToggleBitmapButton::OnChanged(std::int32_t) {
    const bool on = toggle_ && GetInt() != 0;
    const bool down = IsPressed() || on;
    const DeviceRect client = GetClientRect();
    DrawBevel(*this, client, down, IsEnabled());
    if (!normal_.Exists())
        return;
    const DevicePoint at{client.left + 1 + (down ? 1 : 0), client.top + 1 + (down ? 1 : 0)};
    const bool alternate = alternate_.Exists() && (IsPressed() || on);
    (alternate ? alternate_ : normal_).Draw(*this, at);
}

void ToggleBitmapButton::Click() {
    // Flipped first, so that the event carries the new value.
    if (toggle_)
        SetInt(GetInt() == 0 ? 1 : 0);
    ForwardEvent(Event(EventControl, Id(), GetInt(), this, 0));
}
