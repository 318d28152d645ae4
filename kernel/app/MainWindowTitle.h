#pragma once

class String;

// The caption of the program's main window. Without a window (in batch) setting it does nothing;
// the window layer installs the handler that shows it.
using MainWindowTitleHandler = void (*)(const String &text);

void SetMainWindowTitle(const String &text);
// Null removes the handler.
void SetMainWindowTitleHandler(MainWindowTitleHandler handler);
