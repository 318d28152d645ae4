/*
 * Forwards window captions to one replaceable handler held in a function-local static; while it is
 * null, titles are dropped.
 */
#include "kernel/app/MainWindowTitle.h"

namespace {

MainWindowTitleHandler &Handler() {
    static MainWindowTitleHandler handler = nullptr;
    return handler;
}

} // namespace

void SetMainWindowTitle(const String &text) {
    if (Handler())
        Handler()(text);
}

void SetMainWindowTitleHandler(MainWindowTitleHandler handler) { Handler() = handler; }
