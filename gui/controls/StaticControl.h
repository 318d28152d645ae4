#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/DescriptorFlags.h"

// Kind 6: a static text; it takes no focus and keeps its value only in the value field.
class StaticControl : public NativeClassControl {
public:
    enum Alignment : std::uint8_t { AlignLeft = 1, AlignCentre = 2, AlignRight = 3 };

    explicit StaticControl(std::int32_t id) : NativeClassControl(id, KindStaticText) {}

    WindowHandle *NewHandle() override;
    void OnChanged(std::int32_t) override {}
    void SetText(const String &text) override { SetTitle(text); }
    String GetText() override { return Title(); }
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;

private:
    Alignment alignment_ = AlignLeft;
};
