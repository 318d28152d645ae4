#pragma once

#include "gui/frames/FramedWindow.h"
#include "kernel/core/Notifier.h"

class View;

// The MDI child a view is shown in, titled "View " and the view's key, with the view's menu. Its
// panes are the view's sub-windows' surfaces. The native window owns it; the view only refers to it.
class ViewMdiWindow : public MenuWindow {
public:
    explicit ViewMdiWindow(View *view);
    ~ViewMdiWindow() override;

    // The native MDI child with its menu, listening to the view.
    void Create();
    // Puts the window at the view's stored place, shows it and paints it before returning.
    void Open(Console &console, bool flag) override;
    // Destroys the window while it still has its view.
    void Close() override;
    std::int32_t OnMessage(Event event) override;
    MenuHandler *NewMenuHandler() override;
    ChildFrame *NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                              std::uint32_t style) override;
    // True when the view must be repainted.
    virtual bool HandleKey(std::int32_t key);

    void OnViewNotify(std::int32_t tag);
    // The frame was moved or sized: its place is kept in the view as fractions of the MDI client.
    void TrackFrame(const Event &event);
    View *ViewOf() const { return view_; }

private:
    class ViewListener : public Listener {
    public:
        explicit ViewListener(ViewMdiWindow &window) : window_(window) {}
        void OnNotify(Notifier &, std::int32_t datum, std::int32_t, void *) override {
            window_.OnViewNotify(datum);
        }

    private:
        ViewMdiWindow &window_;
    };

    bool Redrawing() const;
    // The command window's terminal to the top, with the focus.
    void FocusTerminal();
    std::int32_t OnPaint();
    String TitleText() const;

    ViewListener listener_{*this};
    View *view_;
};
