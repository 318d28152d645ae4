#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/DescriptorFlags.h"

// The peer of the buttons: a click becomes a control event with value 2 = `GetInt`, and only for a
// window of the toolkit's button class.
class ButtonPeer : public NativeControlPeer {
public:
    ButtonPeer(Control &control, std::uint32_t style);
    bool TranslateNotification(Event &event) override;
};

// The buttons report every change by repainting.
class ButtonControl : public NativeClassControl {
public:
    using NativeClassControl::NativeClassControl;

    void Changed(std::int32_t code) override;
    void SetText(const String &text) override { SetTitle(text); }
    String GetText() override { return Title(); }
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
};

// Kind 1: a push button; it keeps no state, its value is the value field.
class PushButton : public ButtonControl {
public:
    explicit PushButton(std::int32_t id) : ButtonControl(id, KindPushButton) {}

    WindowHandle *NewHandle() override;
    bool IsDefault() override { return default_; }
    void SetDefault(bool on) override;
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;

private:
    bool default_ = false;
};

// Kinds 2 and 3: a click changes nothing by itself; the page sets the check state.
class MarkButton : public ButtonControl {
public:
    using ButtonControl::ButtonControl;

    void SetInt(std::int32_t state) override;
    std::int32_t GetInt() override;
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
};

class RadioButton : public MarkButton {
public:
    explicit RadioButton(std::int32_t id) : MarkButton(id, KindRadioButton) {}
    WindowHandle *NewHandle() override;
};

class CheckBox : public MarkButton {
public:
    explicit CheckBox(std::int32_t id) : MarkButton(id, KindCheckBox) {}
    WindowHandle *NewHandle() override;
};
