#pragma once

#include "gui/windows/NativeWindow.h"

#include <optional>

namespace gdi {
class Font;
}

// Control kinds.
inline constexpr std::uint8_t KindPushButton = 1;
inline constexpr std::uint8_t KindRadioButton = 2;
inline constexpr std::uint8_t KindCheckBox = 3;
inline constexpr std::uint8_t KindEditField = 4;
inline constexpr std::uint8_t KindLabelledEdit = 5;
inline constexpr std::uint8_t KindStaticText = 6;
inline constexpr std::uint8_t KindDrawArea = 7;
inline constexpr std::uint8_t KindListBox = 8;
inline constexpr std::uint8_t KindSeparator = 9;
inline constexpr std::uint8_t KindColorSwatch = 10;
inline constexpr std::uint8_t KindVerticalScrollBar = 11;
inline constexpr std::uint8_t KindHorizontalScrollBar = 12;
inline constexpr std::uint8_t KindMultiListBox = 13;
inline constexpr std::uint8_t KindToggleBitmap = 14;
inline constexpr std::uint8_t KindSpacer = 15;

// What changed, for `Control::Changed` and `Control::OnChanged`.
enum ControlChange : std::int32_t {
    ChangePaint = 0,
    ChangeValue = 1,
    ChangeEnabled = 2,
    ChangeText = 3,
    ChangePressed = 4,
    ChangeFocus = 5,
};

// A dialog control: a native window with an id, a kind and a value interface that the page reads
// and sets by id. User actions reach the page as control events (type 21).
class Control : public NativeWindow {
public:
    Control(std::int32_t id, std::uint8_t kind);
    ~Control() override;

    FontMetrics SetFont(const FontSpec &request) override;
    WindowHandle *NewHandle() override;
    std::int32_t OnMessage(Event event) override;
    void SetTitle(const String &title) override;

    virtual void OnChanged(std::int32_t) {}
    // Only while the control is visible.
    virtual void Changed(std::int32_t code);
    virtual void Enable(bool on);
    virtual void SetInt(std::int32_t value);
    virtual void SetFloat(float) {}
    virtual void SetText(const String &) {}
    virtual void SetColor(const Color &) {}
    virtual bool IsDefault() { return false; }
    virtual void SetDefault(bool) {}
    // Posts the event to the focus delegate; a control event travels as WM_COMMAND.
    virtual void ForwardEvent(Event event);
    virtual std::int32_t GetInt() { return value_; }
    virtual float GetFloat() { return 0.0f; }
    virtual String GetText() { return String(); }
    virtual std::optional<Color> GetColor() { return std::nullopt; }

    // The kind's creation inside `CreateControl`: the base makes the native window with the parent
    // as focus delegate.
    virtual void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags);

    // Makes the native window under the parent with the parent's background, the dialog font and
    // the control's id as the native id.
    void CreateNative(NativeWindow *parent, NativeWindow *focusDelegate, const String &text,
                      const DeviceRect *rect);
    void SetTabStop(bool on);
    void SetGroup(bool on);
    void SetPressed(bool on);

    std::int32_t Id() const { return id_; }
    std::uint8_t ControlKind() const { return controlKind_; }
    bool IsEnabled() const { return enabled_; }
    bool IsPressed() const { return pressed_; }
    bool IsTabStop() const { return tabStop_; }
    bool IsGroupStart() const { return groupStart_; }

protected:
    // The value field, for kinds that keep their value themselves.
    std::int32_t value_ = 0;

private:
    // Sets or clears native style bits.
    void SetNativeStyle(std::uint32_t bits, bool on);

    std::int32_t id_;
    std::uint8_t controlKind_;
    bool pressed_ = false;
    bool groupStart_ = false;
    bool tabStop_ = false;
    bool enabled_ = true;
};

// The peer of a control: it keeps the control's native font and decides which native notifications
// become control events.
class ControlPeer : public NativeHandle {
public:
    explicit ControlPeer(Control &control) : NativeHandle(control), control_(control) {}

    // Fills values 2 and 4 of the control event; false drops it. The base keeps them 0.
    virtual bool TranslateNotification(Event &) { return true; }

    Control &Owner() const { return control_; }
    const gdi::Font *font = nullptr;

private:
    Control &control_;
};

// The peer of a control on one of the layer's control classes: it names the class, the native style
// and the class procedure the toolkit chains to.
class NativeControlPeer : public ControlPeer {
public:
    NativeControlPeer(Control &control, String className, std::uint32_t style, ui::WindowProc proc)
        : ControlPeer(control), className_(std::move(className)), style_(style), proc_(proc) {}

    void Describe(WindowDescription &description) override;

private:
    String className_;
    std::uint32_t style_;
    ui::WindowProc proc_;
};

// Controls on the layer's own classes: the class's procedure paints them, so the toolkit's focus and
// paint handling is left out.
class NativeClassControl : public Control {
public:
    using Control::Control;
    std::int32_t OnMessage(Event event) override { return NativeWindow::OnMessage(event); }
    void OnChanged(std::int32_t code) override;
};
