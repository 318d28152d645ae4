#pragma once

#include "gui/windows/NativeWindow.h"

#include <vector>

class DialogPage;

// The window object of an open dialog. While it exists it is in the open dialog list, and its
// page's body names it.
class DialogWindow : public NativeWindow {
public:
    explicit DialogWindow(DialogPage &page);
    ~DialogWindow() override;

    WindowHandle *NewHandle() override;
    void SetTitle(const String &title) override;

    // Binds the object to the native dialog, lays it out for the page's controls and centres it on
    // the main frame, kept on the desktop.
    void Attach(::Window *owner, const String &title, ui::WindowId hwnd);

    DialogPage &Page() const { return page_; }

private:
    DialogPage &page_;
};

// The peer of a dialog window: the toolkit's dialog class, the title and the layer's dialog
// procedure as default. Notifications from controls go straight to that procedure, which hands them
// to the page: translated once only, since a scroll bar's translation moves the bar.
class DialogPeer : public NativeHandle {
public:
    using NativeHandle::NativeHandle;
    void Describe(WindowDescription &description) override;
    ui::LResult HandleMessage(std::uint32_t message, ui::WParam wParam, ui::LParam lParam) override;
};

// The dialog windows that exist, oldest first.
std::vector<DialogWindow *> &OpenDialogList();
// The window object of a handle among the open dialogs and their descendants, the oldest first.
Window *FindDialogDescendant(ui::WindowId hwnd);
