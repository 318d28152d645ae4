/*
 * Keeps the handles of the frame, the MDI client and the control brush in one static record, made
 * on first use with all three at 0. The setters only store a value; they neither create nor
 * destroy what it names.
 */
#include "kernel/app/AppWindows.h"

namespace {

struct AppWindows {
    std::uintptr_t frame = 0;
    std::uintptr_t client = 0;
    std::uintptr_t brush = 0;
};

AppWindows &Windows() {
    static AppWindows windows;
    return windows;
}

} // namespace

std::uintptr_t MainFrameWindow() { return Windows().frame; }
void SetMainFrameWindow(std::uintptr_t window) { Windows().frame = window; }
std::uintptr_t MdiClientWindow() { return Windows().client; }
void SetMdiClientWindow(std::uintptr_t window) { Windows().client = window; }
std::uintptr_t ControlBrush() { return Windows().brush; }
void SetControlBrush(std::uintptr_t brush) { Windows().brush = brush; }
