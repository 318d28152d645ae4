#pragma once

#include "gui/controls/Control.h"

#include <optional>

class EditField;

// The peer of an edit field: the layer's edit with its procedure chained, and the field's own key
// handling. A value set by the program or committed with Enter is "fresh": shown all selected, and
// the first typed character replaces it.
class EditPeer : public NativeControlPeer {
public:
    explicit EditPeer(EditField &field);

    // The native edit's notifications are not used.
    bool TranslateNotification(Event &) override { return false; }
    // Answers whether the native edit is to handle the key or character as well.
    bool HandleKey(const Event &event);

    bool fresh = true;
    // The text of the last commit or set; none until the first.
    std::optional<String> committed;
    // The user changed the text since the program set it or a page took the change.
    bool changed = false;

private:
    bool HandleKeyDown(std::int32_t key);
    bool HandleCharacter(std::int32_t character);
    void Report(std::int32_t how);
    // EM_SETSEL of the native edit.
    void Select(long start, long end);
    void SelectAll();
    void SetNativeText(const String &text);

    EditField &field_;
};

// Kind 4: a single-line edit. Enter commits the text and reports it (value 2 = 0), Escape reports
// it (2) and the loss of focus too (1); F3 brings the committed text back.
class EditField : public Control {
public:
    // Texts read back from the native edit are cut to this length.
    static constexpr int ReadLimit = 1023;

    explicit EditField(std::int32_t id) : Control(id, KindEditField) {}

    WindowHandle *NewHandle() override;
    // The native text, kept as the title.
    String Title() override;
    // A non-empty text becomes the native and the committed text, an empty one empties the field
    // and keeps the committed text; either way the field is fresh and all selected.
    void SetTitle(const String &title) override;
    NativeWindow *SetFocus() override;
    std::int32_t OnMessage(Event event) override;
    void OnChanged(std::int32_t code) override;
    void SetText(const String &text) override { SetTitle(text); }
    String GetText() override { return Title(); }
    void SetInt(std::int32_t value) override;
    // Automatic base: 0x hexadecimal, a leading 0 octal; reading stops at the first character that
    // does not fit, 0 without digits.
    std::int32_t GetInt() override;
    void SetFloat(float value) override;
    float GetFloat() override;
    // Whether the user changed the text since the program set it or the last call; the change is
    // then taken.
    bool TakeChange();

    EditPeer *Peer() const { return static_cast<EditPeer *>(Handle()); }

private:
    // The key or character through the field's and the native edit's handling.
    std::int32_t HandleKey(const Event &event);
};
