/*
 * Joins a label it draws itself with an edit field placed to the label's right. The control is the
 * field's parent and focus delegate, so the field's events arrive in OnMessage and are posted on
 * as the control's own. Focus and value calls pass straight to the field. The label's width
 * decides where the field starts, so measuring has to come before placing.
 */
#include "gui/controls/LabelledEdit.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/controls/EditField.h"
#include "gui/managers/GuiManager.h"
#include "gui/managers/MdiGuiManager.h"
#include "gui/windows/Labels.h"

#include <algorithm>

LabelledEdit::LabelledEdit(std::int32_t id) : Control(id, KindLabelledEdit), field_(new EditField(id)) {}

LabelledEdit::~LabelledEdit() {
    // The field is deleted here only while it has no parent window, as when Create never ran.
    if (!field_->ParentWindow())
        delete field_;
}

void LabelledEdit::Create(NativeWindow *parent, NativeWindow *focusDelegate, const String &label,
                          const String &innerText, const DeviceRect *rect) {
    // No rectangle is passed yet: the label needs its title and font before it can be measured,
    // and the field does not have its window yet.
    CreateNative(parent, focusDelegate, label, nullptr);
    Style().verticalAlign = DrawingStyle::AlignTop;
    MeasureLabel();
    field_->CreateNative(this, this, innerText, nullptr);
    if (rect) {
        NativeWindow::SetRect(*rect);
        PlaceField();
    }
    field_->Show();
}

void LabelledEdit::Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t) {
    Create(parent, parent, text, String(), rect);
}

void LabelledEdit::MeasureLabel() {
    GraphicsDevice *device = Prepare(nullptr);
    // The added space is the gap before the field, and the tilde mark is left out as it takes no
    // room.
    labelWidth_ = device ? device->TextExtent(StripTilde(Title()) + " ") : 0;
}

void LabelledEdit::PlaceField() {
    const DeviceSize size = GetSize();
    field_->SetRect({labelWidth_, 0, size.width, size.height});
}

NativeWindow *LabelledEdit::SetFocus() { return field_->SetFocus(); }

void LabelledEdit::PostAsOwn(Event event) {
    NativeWindow *delegate = FocusDelegate();
    GuiManager *manager = GuiManager::Current();
    if (!delegate || !manager)
        return;
    // Value 2 stays as the field set it, so the page still learns whether Enter, Escape or a lost
    // focus caused the event, but sees this control as the sender.
    event.value1 = Id();
    event.control = this;
    event.message = ui::WM_COMMAND;
    event.wParam = (ui::WParam(std::uint32_t(event.value2)) << 16) | (ui::WParam(Id()) & 0xFFFF);
    event.lParam = ui::LParam(Hwnd());
    manager->PostEvent(delegate, event);
}

std::int32_t LabelledEdit::OnMessage(Event event) {
    switch (event.type) {
    case EventFocusGained:
        field_->SetFocus();
        break;
    case EventResized:
        PlaceField();
        break;
    case EventControl:
        // Returning here keeps the field's event from also reaching the base handling.
        if (event.control == field_) {
            PostAsOwn(event);
            return 0;
        }
        break;
    default:
        break;
    }
    return Control::OnMessage(event);
}

void LabelledEdit::Changed(std::int32_t code) {
    // Measured before the base tests visibility, so a hidden control still has the right width
    // when it is next laid out.
    if (code == ChangeText)
        MeasureLabel();
    Control::Changed(code);
}

void LabelledEdit::OnChanged(std::int32_t code) {
    if (code != ChangePaint && code != ChangeEnabled && code != ChangeText)
        return;
    if (code == ChangeText)
        PlaceField();
    // Runs on each paint as well, at little cost, since Enable returns at once when nothing
    // changed.
    field_->Enable(IsEnabled());
    DrawLabelText();
}

void LabelledEdit::DrawLabelText() {
    DrawingStyle &style = Style();
    GraphicsDevice *device = style.device;
    if (!device)
        return;
    // Centres the label: height 24 with a 16-pixel font gives 4, and a font taller than the
    // control gives 0.
    const std::int32_t y = std::max(0, GetSize().height - style.metrics.height) / 2;
    const auto draw = [&](MdiGuiManager::ButtonColor color, std::int32_t mode, DevicePoint at) {
        style.color = MdiGuiManager::ButtonDeviceColor(color);
        style.mode = mode;
        // With the style already selected, the device is given the new colour and mode directly as
        // well.
        if (style.selected) {
            device->SetColor(style.color);
            device->SetMode(mode);
        }
        DrawLabel(at, Title());
    };
    if (IsEnabled()) {
        draw(MdiGuiManager::ButtonText, DrawingStyle::ModeCopy, {0, y});
        return;
    }
    // The highlight goes first, one pixel right and down, so that the grey text lies on top and
    // looks engraved.
    draw(MdiGuiManager::ButtonHighlight, DrawingStyle::ModeMerge, {1, y + 1});
    draw(MdiGuiManager::ButtonGrayText, DrawingStyle::ModeCopy, {0, y});
}

// The field holds the value, so these calls bypass the control's own value_ and ChangeValue.
void LabelledEdit::SetText(const String &text) { field_->SetText(text); }
String LabelledEdit::GetText() { return field_->GetText(); }
void LabelledEdit::SetInt(std::int32_t value) { field_->SetInt(value); }
std::int32_t LabelledEdit::GetInt() { return field_->GetInt(); }
void LabelledEdit::SetFloat(float value) { field_->SetFloat(value); }
float LabelledEdit::GetFloat() { return field_->GetFloat(); }
