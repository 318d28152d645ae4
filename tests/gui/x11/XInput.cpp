/*
 * Plays key presses and left clicks into the X server through the XTest extension. Each press is
 * paired with its release, and the flush sends the queued requests without waiting for the server
 * to handle them.
 */
#include "tests/gui/x11/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

void XKey(void *connection, std::uint32_t keysym) {
    auto *display = static_cast<Display *>(connection);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

void XClick(void *connection, int x, int y) {
    auto *display = static_cast<Display *>(connection);
    // The pointer moves first, because the button events carry no position of their own.
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}
