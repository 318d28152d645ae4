/*
 * Creates static texts whose alignment is fixed by the native style when the handle is made.
 */
#include "gui/controls/StaticControl.h"

#include "gui/controls/ControlClasses.h"
#include "platform/ui/controls/ControlMessages.h"

WindowHandle *StaticControl::NewHandle() {
    const std::uint32_t style = alignment_ == AlignCentre  ? ui::SS_CENTER
                                : alignment_ == AlignRight ? ui::SS_RIGHT
                                                           : ui::SS_LEFT;
    return new NativeControlPeer(*this, RegisterStaticClass().name, style, RegisterStaticClass().nativeProc);
}

void StaticControl::Make(NativeWindow *parent, const DeviceRect *rect, const String &text,
                         std::uint32_t flags) {
    // Centre wins when both flags are given. NewHandle derives the style from alignment_, so it is
    // set before the native window is created.
    alignment_ = (flags & FlagAlignCentre) ? AlignCentre : (flags & FlagAlignRight) ? AlignRight : AlignLeft;
    CreateNative(parent, parent, text, rect);
    SetFocusable(false);
}
