#pragma once

#include "platform/ui/Host.h"
#include "platform/ui/X11Clipboard.h"

#include <map>
#include <memory>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace ui {

// The host over an X server: one X window per top-level showing its backing image (XPutImage, 24-bit
// TrueColor), the close button as the close event, and the server's keyboard lookup.
class X11Host : public Host {
public:
    // Takes the connection over.
    explicit X11Host(Display *display);
    ~X11Host() override;
    X11Host(const X11Host &) = delete;
    X11Host &operator=(const X11Host &) = delete;

    HostWindow Create(TopLevelKind kind, const gdi::Rect &rect, const std::string &title) override;
    void Destroy(HostWindow window) override;
    void Map(HostWindow window, bool visible) override;
    void Place(HostWindow window, const gdi::Rect &rect) override;
    void Raise(HostWindow window) override;
    void Iconify(HostWindow window) override;
    void SetTitle(HostWindow window, const std::string &title) override;
    void Focus(HostWindow window) override;
    void Present(HostWindow window, const gdi::Bitmap &image, const gdi::Rect &rect) override;
    bool NextEvent(HostEvent &event, int timeoutMs) override;
    gdi::Point Pointer() override;
    void SetPointer(gdi::Point point) override;
    void SetCursorShape(int code) override;
    gdi::Rect DesktopRect() override;
    std::int32_t TakeError() override;

    Display *Connection() const { return display_; }
    // The display's clipboard, owned through the first frame window.
    X11Clipboard &Clipboard() { return *clipboard_; }

private:
    struct TopLevel {
        TopLevelKind kind;
        bool viewable = false;
        bool focusWhenViewable = false;
    };

    // Without waiting, and at most once a millisecond, reads what the server has sent.
    bool EventsWaiting(int timeoutMs);
    bool Translate(XEvent &xevent, HostEvent &event);
    bool TranslateKey(XEvent &xevent, HostEvent &event);
    std::uint32_t Modifiers(unsigned int state) const;
    unsigned long MakeCursor(int code);

    Display *display_;
    unsigned long root_;
    unsigned long deleteAtom_;
    unsigned long protocolsAtom_;
    void *gc_;
    std::map<HostWindow, TopLevel> windows_;
    // By X font cursor shape (HiddenCursor: the empty one).
    std::map<int, unsigned long> cursors_;
    bool cursorSet_ = false;
    int cursor_ = 0;
    bool scrollLock_ = false;
    std::uint64_t lastRead_ = 0;
    std::unique_ptr<X11Clipboard> clipboard_;
};

} // namespace ui
