#pragma once

#include "gui/drawn/BitmapControl.h"
#include "gui/drawn/BitmapResource.h"

// Kind 14: a button showing one of the program's bitmaps, and the alternate one while it is down.
// As a toggle (flag 0x200) a click flips its value and it stays down while the value is set.
class ToggleBitmapButton : public BitmapControl {
public:
    explicit ToggleBitmapButton(std::int32_t id) : BitmapControl(id, KindToggleBitmap) {}

    // The text names one or two bitmaps, separated by ";" or a blank; an empty rectangle takes the
    // first bitmap's size and 4 more.
    void Create(NativeWindow *parent, NativeWindow *focusDelegate, const String &text, bool toggle,
                const DeviceRect *rect);
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
    void OnChanged(std::int32_t code) override;
    void Click() override;

    bool IsToggle() const { return toggle_; }

private:
    BitmapResource normal_;
    BitmapResource alternate_;
    bool toggle_ = false;
};
