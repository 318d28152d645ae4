/*
 * Runs the top-level windows on an X server: it creates and places them, copies images into them
 * and turns X events into HostEvents. NextEvent waits through EventsWaiting and hands each X event
 * to Translate, which lets the clipboard look first and drops what is of no interest to the
 * caller. The windows_ map ties the two sides together, holding each window's kind and whether it
 * can take the focus yet. Requests go out in batches, so methods whose effect should show at once
 * end with a flush.
 */
#include "platform/ui/X11Host.h"

#include "platform/ui/KeyMap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace ui {
namespace {
// Shared by the whole process, because Xlib calls its error handler without any object. A later
// error overwrites an earlier one until TakeError fetches it.
int lastXError = 0;

// Xlib's default handler ends the program on an error such as a request for a window already gone;
// this one records the code and lets it run on. Xlib ignores the result.
int RecordError(Display *, XErrorEvent *error) {
    lastXError = error->error_code;
    return 0;
}

// The coarse clock is cheap to read but advances only with the system's tick. 2 s and 5000000 ns
// give 2005000.
std::uint64_t CoarseMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::uint64_t(now.tv_sec) * 1000000 + std::uint64_t(now.tv_nsec) / 1000;
}

unsigned int FontCursor(int code) {
    switch (code) {
    case 1:
        return XC_crosshair;
    case 2:
        return XC_fleur;
    case 5:
        return XC_watch;
    case 7:
        return XC_sb_h_double_arrow;
    case 8:
        return XC_sb_v_double_arrow;
    case 9:
        return XC_bottom_right_corner;
    case 10:
        return XC_bottom_left_corner;
    case 11:
        return XC_xterm;
    default:
        return XC_left_ptr;
    }
}

// Left and right keys give the same bit. TranslateKey needs it to correct the state X reports for
// the modifier key's own events.
std::uint32_t KeyModifier(KeySym keysym) {
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return ModShift;
    case XK_Control_L:
    case XK_Control_R:
        return ModControl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return ModAlt;
    default:
        return 0;
    }
}
} // namespace

X11Host::X11Host(Display *display) : display_(display) {
    // Installed before the first request, so errors from the setup below are recorded as well.
    XSetErrorHandler(RecordError);
    root_ = DefaultRootWindow(display_);
    deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    protocolsAtom_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    gc_ = DefaultGC(display_, DefaultScreen(display_));
    // The clipboard calls this whenever it needs an owner, so the answer follows the windows
    // existing at that moment. Without a frame the 0 makes it fall back to its hidden window.
    clipboard_ = std::make_unique<X11Clipboard>(display_, [this]() -> unsigned long {
        for (const auto &[window, top] : windows_)
            if (top.kind == TopLevelKind::Frame)
                return window;
        return 0;
    });
}

X11Host::~X11Host() {
    // The clipboard goes first because its destructor may still destroy a window on this display.
    // The connection closes last, after everything that sends requests over it.
    clipboard_.reset();
    for (const auto &[window, top] : windows_)
        XDestroyWindow(display_, window);
    for (const auto &[code, cursor] : cursors_)
        XFreeCursor(display_, cursor);
    XCloseDisplay(display_);
}

HostWindow X11Host::Create(TopLevelKind kind, const gdi::Rect &rect, const std::string &title) {
    XSetWindowAttributes attributes{};
    // With no background the server leaves exposed areas as they are instead of filling them,
    // which avoids a flash before Present.
    attributes.background_pixmap = None;
    // Popups bypass the window manager, so they get no decoration and appear exactly where they
    // are placed.
    attributes.override_redirect = kind == TopLevelKind::Popup;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | ExposureMask | StructureNotifyMask;
    const int screen = DefaultScreen(display_);
    const Window window = XCreateWindow(
        display_, root_, rect.left, rect.top, unsigned(std::max(1, rect.right - rect.left)),
        unsigned(std::max(1, rect.bottom - rect.top)), 0, DefaultDepth(display_, screen), InputOutput,
        DefaultVisual(display_, screen), CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
    if (!window)
        return 0;
    XSizeHints hints{};
    // These flags mark the position as the user's choice; many window managers otherwise pick a
    // place of their own.
    hints.flags = USPosition | USSize;
    hints.x = rect.left;
    hints.y = rect.top;
    XSetWMNormalHints(display_, window, &hints);
    // By joining this protocol the window gets a message when the user closes it, which Translate
    // reports as Close, instead of having its client cut off.
    Atom protocols[] = {deleteAtom_};
    XSetWMProtocols(display_, window, protocols, 1);
    XStoreName(display_, window, title.c_str());
    // A window made after SetCursorShape takes the current cursor too; that call reaches only the
    // windows existing then.
    if (cursorSet_)
        XDefineCursor(display_, window, cursors_[cursor_]);
    windows_[window] = {kind};
    return window;
}

void X11Host::Destroy(HostWindow window) {
    // Once the entry is gone, events still queued for the window are dropped by Translate.
    if (windows_.erase(window)) {
        XDestroyWindow(display_, window);
        XFlush(display_);
    }
}

void X11Host::Map(HostWindow window, bool visible) {
    auto found = windows_.find(window);
    if (found == windows_.end())
        return;
    if (visible) {
        XMapRaised(display_, window);
        // Focusing a window that is not yet viewable is an X error, and mapping finishes only
        // later. The wish is noted here and carried out on MapNotify; popups never ask for the
        // focus this way.
        found->second.focusWhenViewable = found->second.kind != TopLevelKind::Popup;
    } else {
        XUnmapWindow(display_, window);
        found->second.viewable = false;
    }
    XFlush(display_);
}

void X11Host::Place(HostWindow window, const gdi::Rect &rect) {
    if (!windows_.count(window))
        return;
    XMoveResizeWindow(display_, window, rect.left, rect.top, unsigned(std::max(1, rect.right - rect.left)),
                      unsigned(std::max(1, rect.bottom - rect.top)));
    XFlush(display_);
}

void X11Host::Raise(HostWindow window) {
    if (windows_.count(window)) {
        XRaiseWindow(display_, window);
        XFlush(display_);
    }
}

void X11Host::Iconify(HostWindow window) {
    if (auto found = windows_.find(window); found != windows_.end()) {
        XIconifyWindow(display_, window, DefaultScreen(display_));
        // Cleared at once rather than on UnmapNotify, so a Focus call in between is put off
        // instead of failing.
        found->second.viewable = false;
        XFlush(display_);
    }
}

void X11Host::SetTitle(HostWindow window, const std::string &title) {
    if (windows_.count(window))
        XStoreName(display_, window, title.c_str());
}

// Either sets the focus now or leaves a note for MapNotify, depending on whether the window is
// viewable.
void X11Host::Focus(HostWindow window) {
    auto found = windows_.find(window);
    if (found == windows_.end())
        return;
    if (found->second.viewable)
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    else
        found->second.focusWhenViewable = true;
}

void X11Host::Present(HostWindow window, const gdi::Bitmap &image, const gdi::Rect &rect) {
    if (!windows_.count(window))
        return;
    const int screen = DefaultScreen(display_);
    // The image's pixels are shown where they lie, without a copy.
    XImage *ximage =
        XCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap, 0,
                     reinterpret_cast<char *>(image.Row(0)), unsigned(image.Width()),
                     unsigned(image.Height()), 32, cairo_image_surface_get_stride(image.Surface()));
    if (!ximage)
        return;
    // The same corner serves as source and destination, since image and window share coordinates.
    // The pixels are in the request when the call returns, so the bitmap may change afterwards.
    XPutImage(display_, window, static_cast<GC>(gc_), ximage, rect.left, rect.top, rect.left, rect.top,
              unsigned(rect.right - rect.left), unsigned(rect.bottom - rect.top));
    // XDestroyImage frees the data it points to, but these pixels belong to the bitmap. Without
    // this line they would be freed twice.
    ximage->data = nullptr;
    XDestroyImage(ximage);
    XFlush(display_);
}

bool X11Host::EventsWaiting(int timeoutMs) {
    // Events already read cost no system call, so they are looked for first.
    if (XQLength(display_) > 0)
        return true;
    if (timeoutMs == 0) {
        const std::uint64_t now = CoarseMicros();
        // A caller polling with 0 in a tight loop reads the connection at most about once a
        // millisecond. After a read at 5000 microseconds, a call at 5400 answers false without
        // looking, and one at 6000 reads again.
        if (now - lastRead_ < 1000)
            return false;
        lastRead_ = now;
        return XEventsQueued(display_, QueuedAfterReading) > 0;
    }
    // Flushes before sleeping: requests left in the buffer could be the very ones whose events are
    // awaited.
    if (XEventsQueued(display_, QueuedAfterFlush) > 0)
        return true;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    // A timeout and a failed or interrupted poll both count as no event. A negative timeout waits
    // without limit.
    if (poll(&fd, 1, timeoutMs) <= 0)
        return false;
    return XEventsQueued(display_, QueuedAfterReading) > 0;
}

bool X11Host::NextEvent(HostEvent &event, int timeoutMs) {
    // An event that Translate drops starts the wait again with the full timeout, so timeoutMs
    // bounds each wait and not the whole call. XNextEvent does not block here, since an event is
    // known to be queued.
    while (EventsWaiting(timeoutMs)) {
        XEvent xevent;
        XNextEvent(display_, &xevent);
        if (Translate(xevent, event))
            return true;
    }
    return false;
}

// X numbers the middle button 2 and the right one 3. Scroll lock comes from the flag kept by
// TranslateKey, not from the state. ShiftMask with Button1Mask gives ModShift and ButtonLeft.
std::uint32_t X11Host::Modifiers(unsigned int state) const {
    return ((state & ShiftMask) ? ModShift : 0) | ((state & ControlMask) ? ModControl : 0) |
           ((state & Mod1Mask) ? ModAlt : 0) | ((state & LockMask) ? ModCapsLock : 0) |
           ((state & Mod2Mask) ? ModNumLock : 0) | (scrollLock_ ? ModScrollLock : 0) |
           ((state & Button1Mask) ? ButtonLeft : 0) | ((state & Button3Mask) ? ButtonRight : 0) |
           ((state & Button2Mask) ? ButtonMiddle : 0);
}

bool X11Host::TranslateKey(XEvent &xevent, HostEvent &event) {
    XKeyEvent &key = xevent.xkey;
    const bool down = xevent.type == KeyPress;
    // An auto-repeat arrives as a release and a press at one time: only the press counts.
    if (!down && XEventsQueued(display_, QueuedAlready)) {
        // Peeking leaves the press in the queue for the next round and cannot block, as an event
        // is already there. A held key thus gives a row of KeyDown events and a single KeyUp at
        // the end.
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time)
            return false;
    }
    char text[8];
    KeySym looked = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text, &looked, nullptr);
    // Index 0 gives the key without shift, so the A key reports the same keysym in both cases
    // while the character differs. Keypad digits are the exception: there the plain keysym would
    // be a navigation key such as End even with Num Lock on, so the looked-up one is used.
    KeySym keysym = XLookupKeysym(&key, 0);
    if ((looked >= XK_KP_0 && looked <= XK_KP_9) || looked == XK_KP_Decimal)
        keysym = looked;
    // Toggled before the modifiers are gathered, so the press already reports the new state.
    if (down && keysym == XK_Scroll_Lock)
        scrollLock_ = !scrollLock_;
    std::uint32_t modifiers = Modifiers(key.state);
    // X gives the state from just before the event. Pressing Shift arrives without ShiftMask and
    // releasing it arrives with it, so the key's own bit is added or removed by hand.
    if (const std::uint32_t own = KeyModifier(keysym))
        modifiers = down ? modifiers | own : modifiers & ~own;
    event.kind = down ? HostEvent::Kind::KeyDown : HostEvent::Kind::KeyUp;
    event.keysym = std::uint32_t(keysym);
    event.character =
        length == 1 && GivesCharacter(std::uint32_t(looked)) ? static_cast<unsigned char>(text[0]) : 0;
    // X keycodes begin at 8, so keycode 38 becomes scan code 30. A smaller value gives 0 instead
    // of wrapping around.
    event.scanCode = key.keycode >= 8 ? key.keycode - 8 : 0;
    event.modifiers = modifiers;
    event.point = {key.x, key.y};
    event.time = std::uint32_t(key.time);
    return true;
}

bool X11Host::Translate(XEvent &xevent, HostEvent &event) {
    // The caller's event is reset even when the answer is false, so its contents count only after
    // true.
    event = HostEvent{};
    event.window = xevent.xany.window;
    // Comes before the lookup because the clipboard's events may concern its hidden window or
    // another client's window, neither of which is in windows_.
    if (clipboard_->Handle(xevent))
        return false;
    auto found = windows_.find(event.window);
    if (found == windows_.end())
        return false;
    switch (xevent.type) {
    case KeyPress:
    case KeyRelease:
        return TranslateKey(xevent, event);
    case ButtonPress:
    case ButtonRelease: {
        const unsigned int button = xevent.xbutton.button;
        // Higher buttons, which X uses for the wheel among others, are dropped; this also keeps
        // the index into Bits within its four entries.
        if (button > 3)
            return false;
        static constexpr std::uint32_t Bits[] = {0, ButtonLeft, ButtonMiddle, ButtonRight};
        const bool down = xevent.type == ButtonPress;
        const std::uint32_t modifiers = Modifiers(xevent.xbutton.state);
        event.kind = down ? HostEvent::Kind::ButtonDown : HostEvent::Kind::ButtonUp;
        // The middle and right buttons trade numbers: X's 1, 2, 3 become 1, 3, 2.
        event.button = button == 1 ? 1 : button == 3 ? 2 : 3;
        // As with keys, the state predates the event, so the button's own bit is set on a press
        // and cleared on a release.
        event.modifiers = down ? modifiers | Bits[button] : modifiers & ~Bits[button];
        event.point = {xevent.xbutton.x, xevent.xbutton.y};
        event.time = std::uint32_t(xevent.xbutton.time);
        return true;
    }
    case MotionNotify:
        // Keeps only the newest queued motion of this window, so a slow reader does not trail
        // behind the pointer. When none is left, xevent still holds the last one taken.
        while (XCheckTypedWindowEvent(display_, event.window, MotionNotify, &xevent)) {
        }
        event.kind = HostEvent::Kind::Motion;
        event.modifiers = Modifiers(xevent.xmotion.state);
        event.point = {xevent.xmotion.x, xevent.xmotion.y};
        event.time = std::uint32_t(xevent.xmotion.time);
        return true;
    case ClientMessage:
        if (xevent.xclient.message_type != protocolsAtom_ || Atom(xevent.xclient.data.l[0]) != deleteAtom_)
            return false;
        // The window stays open; the receiver of the event decides what closing means.
        event.kind = HostEvent::Kind::Close;
        return true;
    case Expose:
        event.kind = HostEvent::Kind::Exposed;
        event.point = {xevent.xexpose.x, xevent.xexpose.y};
        event.width = xevent.xexpose.width;
        event.height = xevent.xexpose.height;
        return true;
    case ConfigureNotify: {
        int x = xevent.xconfigure.x;
        int y = xevent.xconfigure.y;
        // A window manager's own notice gives root coordinates. One from the server is relative to
        // the parent, often the manager's frame, so the corner is translated to the root.
        if (!xevent.xconfigure.send_event) {
            Window child;
            XTranslateCoordinates(display_, event.window, root_, 0, 0, &x, &y, &child);
        }
        event.kind = HostEvent::Kind::Configure;
        event.point = {x, y};
        event.width = xevent.xconfigure.width;
        event.height = xevent.xconfigure.height;
        return true;
    }
    case MapNotify:
        found->second.viewable = true;
        // The exchange clears the wish, so a later map does not take the focus again unless Map or
        // Focus asked for it.
        if (std::exchange(found->second.focusWhenViewable, false))
            XSetInputFocus(display_, event.window, RevertToParent, CurrentTime);
        return false;
    case UnmapNotify:
        found->second.viewable = false;
        return false;
    default:
        return false;
    }
}

gdi::Point X11Host::Pointer() {
    Window rootReturn, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned int mask;
    // Asked of the root window, so the answer is in screen coordinates whichever window lies
    // below.
    XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void X11Host::SetPointer(gdi::Point point) {
    // With no source window and the root as destination, the point is an absolute position and not
    // a shift.
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, point.x, point.y);
    XFlush(display_);
}

unsigned long X11Host::MakeCursor(int code) {
    if (code != HiddenCursor)
        return XCreateFontCursor(display_, FontCursor(code));
    // An empty one-pixel bitmap as both shape and mask.
    static const char empty[1] = {0};
    // All mask bits are 0, so no pixel of the cursor is painted. The server lets the pixmap be
    // freed as soon as the cursor is made.
    const Pixmap blank = XCreateBitmapFromData(display_, root_, empty, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display_, blank);
    return cursor;
}

void X11Host::SetCursorShape(int code) {
    // Cursors are cached by glyph rather than by code: codes 3 and 4 both fall to the arrow and
    // share one cursor. The cache keeps them until the destructor, so switching back and forth
    // makes nothing new.
    const int shape = code == HiddenCursor ? HiddenCursor : int(FontCursor(code));
    auto found = cursors_.find(shape);
    if (found == cursors_.end())
        found = cursors_.emplace(shape, MakeCursor(code)).first;
    cursor_ = shape;
    cursorSet_ = true;
    for (const auto &[window, top] : windows_)
        XDefineCursor(display_, window, found->second);
    XFlush(display_);
}

gdi::Rect X11Host::DesktopRect() {
    const int screen = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

// Reading clears the code, so each is reported once. Errors arrive asynchronously, and only those
// Xlib has already processed show up here.
std::int32_t X11Host::TakeError() { return std::exchange(lastXError, 0); }

} // namespace ui
