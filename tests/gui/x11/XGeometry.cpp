#include "tests/gui/x11/XGeometry.h"

#include <X11/Xlib.h>

std::vector<int> XGeometry(void *connection, std::uint64_t window) {
    auto *display = static_cast<Display *>(connection);
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes))
        return {};
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}
