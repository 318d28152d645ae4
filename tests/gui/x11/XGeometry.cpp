/*
 * Reads window positions and screen colours back from the X server, so that a test can check what
 * is really on the display. Each function casts the untyped connection to Xlib's Display and syncs
 * before it asks, so that requests sent earlier on this connection have been handled. A failed
 * query gives an empty vector, so callers check the size before indexing.
 */
#include "tests/gui/x11/XGeometry.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<int> XGeometry(void *connection, std::uint64_t window) {
    auto *display = static_cast<Display *>(connection);
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes))
        return {};
    int x = 0, y = 0;
    Window child;
    // The attributes hold x and y relative to the parent window, so the window's own corner (0, 0)
    // is translated to the root window instead.
    XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::vector<int> XScreenPixel(void *connection, int x, int y) {
    auto *display = static_cast<Display *>(connection);
    XSync(display, False);
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Assumes red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives {255, 128,
    // 0}.
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

std::vector<std::uint32_t> XScreenArea(void *connection, int x, int y, int width, int height) {
    auto *display = static_cast<Display *>(connection);
    XSync(display, False);
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(std::uint32_t(XGetPixel(image, column, row) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}
