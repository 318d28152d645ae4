/*
 * Splits a view's window among a caption, a title and a plot sub-window and passes the view's
 * operations on to those that exist. A redraw lets View clear the window first, then gives out
 * surfaces and rectangles, then draws the frames. Surfaces are made during the layout and dropped
 * in Close, so the next layout makes new ones on whichever window the view then has. Save and
 * Restore handle the sub-windows in one fixed order.
 */
#include "graph/views/GraphicsView.h"

#include "graph/HardcopyBase.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/subwindows/TitleWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

namespace {

const Keyword KwCaption("caption", "Library View Command");
const Keyword KwTitle("title", "Library View Command");

// Saved after a presence byte: the sub-window's record when the byte is 1.
template <class Window, class Factory>
void RestoreSubWindow(std::unique_ptr<Window> &window, File &stream, Factory make) {
    // A zero byte also discards a window the view already had. Any other value restores into the
    // existing window, and make is called only when there is none.
    if (stream.ReadU8() == 0) {
        window.reset();
        return;
    }
    if (!window)
        window = make();
    window->Restore(stream);
}

void SaveSubWindow(ViewWindow *window, File &stream) {
    stream.WriteU8(window != nullptr);
    if (window)
        window->Save(stream);
}

void CopySubWindow(ViewWindow *to, ViewWindow *from) {
    // Both views must have the sub-window; one missing on either side is neither created nor
    // removed.
    if (to && from)
        to->CopyFrom(*from);
}

void CloseSurface(ViewWindow *window) {
    if (!window || !window->Surface())
        return;
    window->Surface()->Close();
    // The pointer must be cleared as well, because GiveSurface makes a surface only for a
    // sub-window that has none.
    window->SetSurface(nullptr);
}

// A new surface from the device manager for a sub-window without one, in the view's colours.
template <class Window>
void GiveSurface(Window *window, ViewBase *view, GraphicsWindow &parent,
                 GraphicsPane *(HardcopyBase::*create)(ViewBase *, GraphicsWindow *),
                 std::uint32_t foreground, std::uint32_t background) {
    HardcopyBase *manager = HardcopyBase::Manager();
    // A surface already there is kept, so repeated layouts create no second one. Without a manager
    // the sub-window stays without a surface, and Placed then answers false for it.
    if (!window || window->Surface() || !manager)
        return;
    GraphicsPane *surface = (manager->*create)(view, &parent);
    surface->Style().color = foreground;
    surface->Style().background = background;
    window->SetSurface(surface);
}

bool Placed(ViewWindow *window) { return window && window->IsVisible() && window->Surface(); }

} // namespace

GraphicsView::GraphicsView(ViewList1 *owner) : View(owner) {}

GraphicsView::~GraphicsView() = default;

// The clone shares only the owner. It starts with default settings and has no sub-windows until
// CreateSubWindows or Restore gives it some.
ViewBase *GraphicsView::Clone() { return new GraphicsView(Owner()); }

std::unique_ptr<CaptionWindow> GraphicsView::NewCaptionWindow() {
    return std::make_unique<CaptionWindow>(this);
}

std::unique_ptr<TitleWindow> GraphicsView::NewTitleWindow() { return std::make_unique<TitleWindow>(this); }

std::unique_ptr<PlotWindow> GraphicsView::NewPlotWindow() { return std::make_unique<PlotWindow>(this); }

void GraphicsView::CreateSubWindows() {
    // The factories are virtual, so this cannot move into the constructor: a derived class's
    // versions would not be called from there.
    caption_ = NewCaptionWindow();
    title_ = NewTitleWindow();
    plot_ = NewPlotWindow();
    for (ViewWindow *window :
         {static_cast<ViewWindow *>(caption_.get()), static_cast<ViewWindow *>(title_.get()),
          static_cast<ViewWindow *>(plot_.get())})
        window->SetVisible(true);
}

void GraphicsView::CheckInterrupt() {}

bool GraphicsView::Redraw() {
    // This must come first: it clears the window, which would wipe out frames drawn earlier, and
    // it settles the device colours that the layout gives to new surfaces.
    View::Redraw();
    LayoutSubWindows();
    // ModelView's override leaves by an exception, so after an interruption none of the frames
    // below is drawn.
    CheckInterrupt();
    const std::uint32_t foreground = View::DeviceForeground(), background = DeviceBackground();
    if (caption_ && caption_->IsVisible())
        caption_->Draw(foreground, background);
    if (title_ && title_->IsVisible())
        title_->Draw(foreground, background);
    if (plot_ && plot_->IsVisible())
        plot_->DrawFrame(foreground, background);
    return false;
}

void GraphicsView::LayoutSubWindows() {
    GraphicsWindow *window = Window();
    if (!window)
        return;
    const std::uint32_t foreground = View::DeviceForeground(), background = DeviceBackground();
    GiveSurface(caption_.get(), this, *window, &HardcopyBase::CreateCaptionSurface, foreground, background);
    GiveSurface(title_.get(), this, *window, &HardcopyBase::CreateTitleSurface, foreground, background);
    GiveSurface(plot_.get(), this, *window, &HardcopyBase::CreatePlotSurface, foreground, background);
    const DeviceRect client = window->GetClientRect();
    // The caption and the title are both asked for their size against the whole client area, not
    // against what the other one leaves.
    const DeviceSize size{client.right - client.left, client.bottom - client.top};
    DeviceRect rest = client;
    if (Placed(caption_.get())) {
        const std::int32_t width = caption_->WantedSize(size).width;
        DeviceRect rect = rest;
        // In a client area from 0 to 800 with a caption 200 wide, a left caption gets 0 to 200 and
        // the rest starts at 200; a right one gets 600 to 800 and the rest ends at 600.
        if (caption_->Left())
            rect.right = rest.left = client.left + width;
        else
            rect.left = rest.right = client.right - width;
        caption_->SetRect(rect);
    }
    if (Placed(title_.get())) {
        const std::int32_t height = title_->WantedSize(size).height;
        DeviceRect rect = rest;
        // The title is cut from the rest, so beside a caption it spans only the remaining width.
        // With a rest from 0 to 600 and a height of 40, a top title gets 0 to 40 and leaves 40 to
        // 600; a bottom one gets 560 to 600 and leaves 0 to 560.
        if (title_->Top())
            rect.bottom = rest.top = rest.top + height;
        else
            rect.top = rest.bottom = rest.bottom - height;
        title_->SetRect(rect);
    }
    if (plot_ && plot_->IsVisible())
        plot_->SetRect(rest);
}

void GraphicsView::Close() {
    // The sub-windows' surfaces were made on the view's window, so they are closed before
    // View::Close gives that window up.
    CloseSurface(caption_.get());
    CloseSurface(title_.get());
    CloseSurface(plot_.get());
    View::Close();
}

// The view's options, then the plot window's, then "caption" or "title" with that sub-window's.
int GraphicsView::ParseOption(Command &command) {
    int code = View::ParseOption(command);
    // ReadUnrecognized lets the next parser try the word; any other code, success or error, ends
    // the search.
    if (code != ReadUnrecognized)
        return code;
    if (plot_ && (code = plot_->ParseOption(command)) != ReadUnrecognized)
        return code;
    static const Message *const keywords[] = {&KwCaption, &KwTitle, nullptr};
    int which = 0;
    if ((code = command.MatchKeywordList(keywords, &which)) != ReadOk)
        return code;
    // The match counts from 1 in keyword order. Naming a sub-window that the view does not have is
    // answered like an unknown word.
    if (which == 1 && caption_)
        caption_->Parse(command);
    else if (which == 2 && title_)
        title_->Parse(command);
    else
        return ReadUnrecognized;
    return ReadOk;
}

void GraphicsView::CopySettings(ViewBase &other) {
    View::CopySettings(other);
    // The cast is unchecked, so the caller must pass a GraphicsView or a view derived from it.
    auto &source = static_cast<GraphicsView &>(other);
    CopySubWindow(caption_.get(), source.caption_.get());
    CopySubWindow(title_.get(), source.title_.get());
    CopySubWindow(plot_.get(), source.plot_.get());
}

void GraphicsView::List(Console &console) {
    View::List(console);
    for (ViewWindow *window :
         {static_cast<ViewWindow *>(caption_.get()), static_cast<ViewWindow *>(title_.get()),
          static_cast<ViewWindow *>(plot_.get())})
        if (window)
            window->List(console);
}

void GraphicsView::WriteCommands(const String &prefix, const String &setWord, File &stream) {
    View::WriteCommands(prefix, setWord, stream);
    for (ViewWindow *window :
         {static_cast<ViewWindow *>(caption_.get()), static_cast<ViewWindow *>(title_.get()),
          static_cast<ViewWindow *>(plot_.get())})
        if (window)
            window->WriteCommands(prefix, setWord, stream);
}

void GraphicsView::Save(File &stream) {
    View::Save(stream);
    // Nothing in the record names the sub-windows, so this order and the one in Restore must stay
    // the same.
    SaveSubWindow(caption_.get(), stream);
    SaveSubWindow(title_.get(), stream);
    SaveSubWindow(plot_.get(), stream);
}

void GraphicsView::Restore(File &stream) {
    View::Restore(stream);
    // The lambdas call the virtual factories, so a derived view gets its own kind of sub-window
    // when one has to be made.
    RestoreSubWindow(caption_, stream, [this] { return NewCaptionWindow(); });
    RestoreSubWindow(title_, stream, [this] { return NewTitleWindow(); });
    RestoreSubWindow(plot_, stream, [this] { return NewPlotWindow(); });
}
