/*
 * Turns a kind number into a control in two steps: NewControl picks the class and constructs the
 * object, then CreateControl calls its virtual Make to build the native window. Rectangle, text
 * and flags go to Make unchanged, and each kind decides what it uses of them.
 */
#include "gui/controls/CreateControl.h"

#include "gui/controls/DrawArea.h"
#include "gui/controls/EditField.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/controls/ListBox.h"
#include "gui/controls/PushButton.h"
#include "gui/controls/ScrollBar.h"
#include "gui/drawn/ColorSwatch.h"
#include "gui/drawn/ToggleBitmapButton.h"
#include "gui/controls/StaticControl.h"

namespace {

Control *NewControl(std::uint8_t kind, std::int32_t id) {
    switch (kind) {
    case KindPushButton:
        return new PushButton(id);
    case KindRadioButton:
        return new RadioButton(id);
    case KindCheckBox:
        return new CheckBox(id);
    case KindEditField:
        return new EditField(id);
    case KindLabelledEdit:
        return new LabelledEdit(id);
    case KindStaticText:
        return new StaticControl(id);
    case KindDrawArea:
        return new DrawArea(id);
    case KindListBox:
        return new ListBox(id);
    case KindMultiListBox:
        return new MultiListBox(id);
    case KindColorSwatch:
        return new ColorSwatch(id);
    case KindToggleBitmap:
        return new ToggleBitmapButton(id);
    case KindSeparator:
        return new SeparatorLine(id);
    case KindVerticalScrollBar:
    // Both directions share one class, which is told its direction by the kind, 11 or 12.
    case KindHorizontalScrollBar:
        return new ScrollBar(id, kind);
    default:
        return nullptr;
    }
}

} // namespace

Control *CreateControl(NativeWindow *parent, std::uint8_t kind, std::int32_t id, const DeviceRect &rect,
                       const String &text, std::uint32_t flags) {
    // Make runs after construction is complete, so the call reaches the kind's own override. A
    // kind such as 15 gives null here, and callers must expect that result.
    Control *control = NewControl(kind, id);
    if (control)
        control->Make(parent, &rect, text, flags);
    return control;
}
