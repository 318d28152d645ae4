#pragma once

#include "gui/controls/Control.h"

#include <utility>

// Kinds 11 (down) and 12 (across): the position is the bar's own; the scroll codes move it and
// report it, the thumb codes report the thumb without moving the bar.
class ScrollBar : public NativeClassControl {
public:
    ScrollBar(std::int32_t id, std::uint8_t kind) : NativeClassControl(id, kind) {}

    WindowHandle *NewHandle() override;
    // Kept within the range (less the page) by the bar.
    void SetInt(std::int32_t position) override;
    std::int32_t GetInt() override;
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;

    void SetRange(std::int32_t min, std::int32_t max);
    void SetPage(std::int32_t page);
    std::pair<std::int32_t, std::int32_t> GetRange();
    std::int32_t GetPage();
};

// Turns the bar's scroll codes into values 2 and 4 of its control event; SB_ENDSCROLL is dropped.
class ScrollBarPeer : public NativeControlPeer {
public:
    ScrollBarPeer(ScrollBar &bar, std::uint32_t style);
    bool TranslateNotification(Event &event) override;

private:
    ScrollBar &bar_;
};
