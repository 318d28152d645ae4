#pragma once

#include "gui/controls/Control.h"

class EditField;

// Kind 5: a label drawn by the program with an edit field to its right. The field's reports
// (Enter 0, loss of focus 1, Escape 2 in value 2) reach the focus delegate as this control's own.
class LabelledEdit : public Control {
public:
    explicit LabelledEdit(std::int32_t id);
    ~LabelledEdit() override;

    // The field is made with the inner text; with a rectangle the field takes what the label leaves.
    void Create(NativeWindow *parent, NativeWindow *focusDelegate, const String &label,
                const String &innerText, const DeviceRect *rect);
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;

    NativeWindow *SetFocus() override;
    std::int32_t OnMessage(Event event) override;
    void Changed(std::int32_t code) override;
    void OnChanged(std::int32_t code) override;
    void SetText(const String &text) override;
    String GetText() override;
    void SetInt(std::int32_t value) override;
    std::int32_t GetInt() override;
    void SetFloat(float value) override;
    float GetFloat() override;

    EditField &Field() const { return *field_; }
    std::int32_t LabelWidth() const { return labelWidth_; }

private:
    void MeasureLabel();
    void PlaceField();
    void DrawLabelText();
    void PostAsOwn(Event event);

    // Owned by the window tree once created.
    EditField *field_;
    std::int32_t labelWidth_ = 0;
};
