/*
 * Prepares window classes for controls built on the layer's own ones. The three Register functions
 * each keep one static ControlClass and let CopyOf fill it and register it where needed.
 * NativeControlClass registers nothing and just looks up an existing class.
 */
#include "gui/controls/ControlClasses.h"

#include "gui/windows/WindowProcs.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Static.h"

namespace {

// Keeps the copy's name and the layer's procedure; registers the copy on a layer that lacks it.
const ControlClass &CopyOf(ControlClass &copy, const char *nativeName, const char *suffix,
                           const char *module) {
    // The name is set on each call, for example "TavrinClassBUTTON". Without a layer, or when the
    // class is already registered there, the procedure stored earlier is left as it is.
    ui::Desktop *desktop = Layer();
    copy.name = String("TavrinClass") + suffix;
    ui::WindowClass existing;
    if (!desktop || desktop->GetClassInfo(copy.name.Text(), existing))
        return copy;
    ui::WindowClass windowClass;
    if (!desktop->GetClassInfo(nativeName, windowClass))
        throw WinExcept(desktop->LastError(), __LINE__, module);
    // The native procedure must be saved before WindowProc takes its place; the rest of the native
    // description carries over to the copy.
    copy.nativeProc = windowClass.proc;
    windowClass.name = copy.name.Text();
    windowClass.proc = WindowProc;
    if (!desktop->RegisterClass(windowClass))
        throw WinExcept(desktop->LastError(), __LINE__, module);
    return copy;
}

} // namespace

const ControlClass &RegisterButtonClass() {
    static ControlClass copy;
    return CopyOf(copy, ui::ButtonClass, "BUTTON", "gui/Butpres2");
}

const ControlClass &RegisterStaticClass() {
    static ControlClass copy;
    return CopyOf(copy, ui::StaticClass, "StaticButton", "gui/Butstat");
}

const ControlClass &RegisterScrollBarClass() {
    static ControlClass copy;
    return CopyOf(copy, ui::ScrollBarClass, "SCROLLBAR", "gui/Butscr");
}

ControlClass NativeControlClass(const char *nativeName, const char *module) {
    ui::Desktop *desktop = Layer();
    ui::WindowClass windowClass;
    // A missing layer raises as well, with error code 0, so a returned procedure comes from a
    // successful lookup.
    if (!desktop || !desktop->GetClassInfo(nativeName, windowClass))
        throw WinExcept(desktop ? desktop->LastError() : 0, __LINE__, module);
    return {String(nativeName), windowClass.proc};
}
