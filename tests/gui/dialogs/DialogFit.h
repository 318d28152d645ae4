#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/EditField.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/dialogs/DialogPage.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/managers/MdiGuiManager.h"
#include "gui/windows/Labels.h"
#include "gui/windows/WindowProcs.h"
#include "platform/ui/controls/Edit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// What a user reads in an open dialog, drawn with the program's own dialog font and unit: the dialog
// on the desktop, every label whole inside its control, and every field showing the value it opens with
// whole; a field set to the longest values it takes shows them whole, or their start when they are wider than
// it.
namespace dialogfit {

// The longest number a field shows (six significant digits, an exponent and both signs) and a text
// longer than any field.
inline const char *const LongestNumber = "-1.23457e+06";
inline const char *const LongText =
    "a name typed far longer than any field of the program could show at once";
// Space of the layer's controls beside their text: the mark of a check box or radio button with its
// gap, the edges of a push button, the insets of an edit.
constexpr std::int32_t MarkSpace = 17;
constexpr std::int32_t ButtonEdges = 6;
constexpr std::int32_t EditInsets = 4;

inline std::int32_t ClientWidth(Window &window) {
    gdi::Rect r;
    Layer()->GetClientRect(window.Hwnd(), r);
    return r.right - r.left;
}

inline std::int32_t Width(Control &control, const String &text) {
    return control.TextWidth(StripTilde(text));
}

inline bool Holds(EditField &field, const String &text) {
    return Width(field, text) + EditInsets < ClientWidth(field);
}

inline std::int32_t FirstShown(EditField &field) {
    return std::int32_t(Layer()->SendMessage(field.Hwnd(), ui::EM_GETFIRSTVISIBLELINE, 0, 0));
}

// The field holds the value it opened with, and at least two digits; then each long value is shown
// whole or from its start. The field shows its value again at the end.
inline void ExpectFieldReadable(EditField &field, const std::string &where) {
    const String opened = field.GetText();
    EXPECT_TRUE(Holds(field, opened))
        << where << " opened with \"" << opened.Text() << "\" in " << ClientWidth(field) << " pixels";
    EXPECT_TRUE(Holds(field, String("10"))) << where << " is " << ClientWidth(field) << " pixels wide";
    for (const char *value : {LongestNumber, LongText}) {
        field.SetText(String(value));
        EXPECT_TRUE(Holds(field, String(value)) || FirstShown(field) == 0)
            << where << " shows \"" << value << "\" from character " << FirstShown(field);
    }
    field.SetText(opened);
}

// The space a control's own text needs beside it; -1 for the kinds that show no text of theirs.
inline std::int32_t Decoration(Control &control) {
    switch (control.ControlKind()) {
    case KindCheckBox:
    case KindRadioButton:
        return MarkSpace;
    case KindPushButton:
        return ButtonEdges;
    case KindStaticText:
        return 0;
    default:
        return -1;
    }
}

// Every visible control of the open page, as its page shows it now.
inline void ExpectReadable(DialogPage &page, const std::string &name) {
    ASSERT_NE(page.Window(), nullptr) << name;
    gdi::Rect dialog;
    Layer()->GetWindowRect(page.Window()->Hwnd(), dialog);
    const gdi::Rect desktop = Layer()->DesktopRect();
    EXPECT_TRUE(dialog.left >= desktop.left && dialog.top >= desktop.top && dialog.right <= desktop.right &&
                dialog.bottom <= desktop.bottom)
        << name << " is " << dialog.right - dialog.left << " x " << dialog.bottom - dialog.top;
    int shown = 0;
    for (Window *child = page.Window()->FirstChild(); child; child = child->NextSibling()) {
        auto *control = dynamic_cast<Control *>(child);
        if (!control || !control->IsVisible())
            continue;
        ++shown;
        const std::string where = name + ", control " + std::to_string(control->Id()) + " \"" +
                                  StripTilde(control->Title()).Text() + "\"";
        if (auto *labelled = dynamic_cast<LabelledEdit *>(control)) {
            EXPECT_LE(labelled->LabelWidth(), ClientWidth(*labelled)) << where;
            ExpectFieldReadable(labelled->Field(), where);
        } else if (auto *field = dynamic_cast<EditField *>(control)) {
            ExpectFieldReadable(*field, where);
        } else if (const std::int32_t decoration = Decoration(*control); decoration >= 0) {
            EXPECT_LE(Width(*control, control->Title()) + decoration, ClientWidth(*control))
                << where << " in " << ClientWidth(*control) << " pixels";
        }
    }
    EXPECT_GT(shown, 0) << name;
}

} // namespace dialogfit
