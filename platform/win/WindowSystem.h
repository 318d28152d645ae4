#pragma once

#include "platform/win/Cursor.h"
#include "platform/win/EventQueue.h"
#include "platform/win/NativeWindow.h"

#include <cstdint>

namespace win {

inline constexpr int PrintDialogNone = 0;
inline constexpr int PrintDialogOk = 1;
inline constexpr int PrintDialogCancel = 2;

// A native window layer: what the devices and the interaction object reach of it. The program runs
// with none installed whenever there is no display.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual NativeWindow *Desktop() = 0;
    virtual EventQueue &Events() = 0;
    virtual Cursor &MouseCursor() = 0;
    // Style and answer as the console's message box: MB_ flags in, IDOK, IDCANCEL, ... out.
    virtual int MessageBox(const char *text, const char *caption, unsigned style) = 0;
    // The print dialog over the default printer's profile entry, owned by the window (none: the
    // frame): PrintDialogOk once the entry is written back, PrintDialogCancel; PrintDialogNone when
    // the layer shows none.
    virtual int PrintDialog(NativeWindow *) { return PrintDialogNone; }
    // The code of the layer's last failure, 0 for none.
    virtual std::int32_t LastError() = 0;
};

// None removes the installed layer. The caller keeps the layer alive while it is installed.
void Install(WindowSystem *system);
WindowSystem *Installed();

// The calls the program makes, each answering as below when no layer is installed.
// None.
NativeWindow *Desktop();
// A queue that is always empty.
EventQueue &Events();
// A cursor that does nothing, at (0, 0).
Cursor &MouseCursor();
// 0: no layer showed the box, the caller shows it its own way.
int MessageBox(const char *text, const char *caption, unsigned style);
// PrintDialogNone.
int PrintDialog(NativeWindow *owner);
// 0.
std::int32_t LastError();
// Milliseconds of the monotonic clock, wrapping at 2^32; the same with or without a layer.
std::uint32_t TickCount();

} // namespace win
