#pragma once

#include "gui/controls/Control.h"

// Kind 7: a toolkit window the page draws into. Every paint request (after the area was cleared)
// and every change reaches the page as a control event.
class DrawArea : public Control {
public:
    explicit DrawArea(std::int32_t id) : Control(id, KindDrawArea) {}

    void OnChanged(std::int32_t code) override;
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
};

// Kind 9: a black bar of the descriptor's size.
class SeparatorLine : public Control {
public:
    explicit SeparatorLine(std::int32_t id) : Control(id, KindSeparator) {}

    void OnChanged(std::int32_t code) override;
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
};
