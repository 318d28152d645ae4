/*
 * Keeps a tree of window objects in step with the native windows behind them, from creation
 * through moves and style changes to destruction. Creating a window first makes its peer, then
 * links it under the parent, and only then makes or adopts a native window and binds the peer to
 * it. Geometry calls go to the native window once one is bound, and to the object alone before
 * that. Teardown unbinds the peer before the native window is hidden and destroyed. Linking,
 * removal and hit testing share one sibling list, newest child first.
 */
#include "gui/windows/Window.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/WindowHandle.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/MdiClient.h"

namespace {

// The counter is raised before it is returned, so the first window gets 1. It is shared by the
// whole process and has no lock.
std::uint32_t NextWindowNumber() {
    static std::uint32_t counter = 0;
    return ++counter;
}

bool SamePosition(const DeviceRect &a, const DeviceRect &b) { return a.left == b.left && a.top == b.top; }
// Extents are compared, not edges, so a rectangle that only moved still matches: {0,0,50,20} and
// {10,10,60,30} are both 50 by 20.
bool SameSize(const DeviceRect &a, const DeviceRect &b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

} // namespace

Window::Window(std::uint32_t style, std::uint8_t kind)
    : kind_(kind), number_(NextWindowNumber()), style_(style) {}

// The native id is read before Unbind sets it to 0, since it is still needed for hiding and
// destroying.
Window::~Window() {
    ui::Desktop *desktop = Layer();
    const ui::WindowId hwnd = Hwnd();
    // Unbound first: hiding sends messages, which must not reach an object half destroyed.
    if (handle_)
        handle_->Unbind();
    if (hwnd && desktop)
        desktop->ShowWindow(hwnd, ui::SW_HIDE);
    // Each child's destructor calls RemoveChild on this window, which moves firstChild_ on and so
    // ends the loop. The children were unbound along with this peer, so they destroy no native
    // window themselves.
    while (firstChild_)
        delete firstChild_;
    Area().SetWindow(nullptr);
    if (parent_)
        parent_->RemoveChild(*this);
    // The peer must outlive RemoveChild above, which asks this window for its native id through
    // handle_.
    delete handle_;
    handle_ = nullptr;
    if (hwnd && desktop)
        desktop->DestroyWindow(hwnd);
    if (GuiManager *manager = GuiManager::Current())
        manager->ForgetWindow(this);
}

// Puts the window at the front of the parent's list: linking C to a parent holding B, A gives C,
// B, A, and lastChild_ stays A. The window must not be in another list, as its old links are
// overwritten.
void Window::LinkTo(Window &parent) {
    parent_ = &parent;
    parent.AddChild(*this);
    next_ = parent.firstChild_;
    previous_ = nullptr;
    if (next_)
        next_->previous_ = this;
    parent.firstChild_ = this;
    if (!parent.lastChild_)
        parent.lastChild_ = this;
}

void Window::Create(Window *parent, const DeviceRect *rect) {
    if (!handle_)
        handle_ = NewHandle();
    if (!parent)
        return;
    // Linking comes before Describe, which finds the native parent through the window's parent
    // pointer.
    LinkTo(*parent);
    WindowDescription description;
    handle_->Describe(description);
    // A peer can name a native window that is already there; it is adopted, and the rectangle
    // passed in is ignored in favour of its real one.
    if (description.existing) {
        handle_->Bind(description.existing);
        SetObjectRect(handle_->GetRect());
        return;
    }
    ui::Desktop *desktop = Layer();
    // Without a native parent or an on-screen device the window stays in the tree with its peer
    // but gets no native window.
    if (!description.parent || !desktop || !Device() || !Device()->IsWindow())
        return;
    std::uint32_t native = description.style | ui::WS_CHILD | ui::WS_CLIPCHILDREN;
    if (style_ & StyleVisible)
        native |= ui::WS_VISIBLE;
    if (style_ & StyleClipSiblings)
        native |= ui::WS_CLIPSIBLINGS;
    const std::int32_t x = rect ? rect->left : ui::CW_USEDEFAULT;
    const std::int32_t y = rect ? rect->top : ui::CW_USEDEFAULT;
    const std::int32_t width = rect ? rect->right - rect->left : ui::CW_USEDEFAULT;
    const std::int32_t height = rect ? rect->bottom - rect->top : ui::CW_USEDEFAULT;
    ui::WindowId hwnd = 0;
    // A child of the MDI client is made by a call of its own and needs the MDI default procedure,
    // unless the peer described another.
    if (parent->Kind() == KindMdiClient && parent->Hwnd()) {
        hwnd = ui::CreateMdiWindow(*desktop, description.className.Text(), description.title.Text(), native,
                                   x, y, width, height, parent->Hwnd());
        if (!description.proc)
            description.proc = ui::DefMdiChildProc;
    } else {
        hwnd = desktop->CreateWindow(description.className.Text(), description.title.Text(), native, x, y,
                                     width, height, description.parent, description.menuOrId);
    }
    if (!hwnd)
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Guiobj");
    // The chained procedure is set before Bind, which fills it in only when it is still empty.
    handle_->SetChained(description.proc);
    handle_->Bind(hwnd);
    SetObjectRect(handle_->GetRect());
}

GraphicsWindow *Window::Parent() { return parent_ ? parent_ : GraphicsPane::Parent(); }

WindowHandle *Window::NewHandle() { return new WindowHandle(*this); }

ui::WindowId Window::Hwnd() const { return handle_ ? handle_->Hwnd() : 0; }

// Callers must have checked that there is a native window. The rectangle is relative to the
// parent's outer corner, but MoveWindow counts from the parent's client corner, so the corner is
// converted first.
void Window::PlaceNative(const DeviceRect &rect) {
    const DeviceRect before = handle_->GetRect();
    DevicePoint corner{rect.left, rect.top};
    if (parent_ && parent_->Handle())
        corner = parent_->Handle()->WindowToClient(corner);
    Layer()->MoveWindow(Hwnd(), corner.x, corner.y, rect.right - rect.left, rect.bottom - rect.top);
    // An unchanged position or size may bring no message from the layer, so that part is written
    // to the object here.
    if (parent_ && SamePosition(before, rect))
        SetObjectPosition({rect.left, rect.top});
    if (SameSize(before, rect))
        SetObjectSize({rect.right - rect.left, rect.bottom - rect.top});
}

// Without a native window the position is kept only under a parent. With one, the current size is
// carried over: {10,10,110,60} moved to (30,20) becomes {30,20,130,70}.
void Window::SetPosition(DevicePoint position) {
    if (!Hwnd()) {
        if (parent_)
            SetObjectPosition(position);
        return;
    }
    const DeviceRect now = handle_->GetRect();
    PlaceNative(
        {position.x, position.y, position.x + now.right - now.left, position.y + now.bottom - now.top});
}

// Unlike a position, a size is stored even when there is neither a native window nor a parent.
void Window::SetSize(DeviceSize size) {
    if (!Hwnd()) {
        SetObjectSize(size);
        return;
    }
    const DeviceRect now = handle_->GetRect();
    PlaceNative({now.left, now.top, now.left + size.width, now.top + size.height});
}

void Window::SetRect(const DeviceRect &rect) {
    if (!Hwnd()) {
        if (parent_)
            SetObjectRect(rect);
        return;
    }
    PlaceNative(rect);
}

void Window::Hide() {
    if (Hwnd())
        Layer()->ShowWindow(Hwnd(), ui::SW_HIDE);
}

void Window::Show() {
    if (Hwnd())
        Layer()->ShowWindow(Hwnd(), ui::SW_SHOW);
}

void Window::BringToTop() {
    if (Hwnd())
        Layer()->BringToTop(Hwnd());
}

void Window::SendToBack() {
    if (Hwnd())
        Layer()->SendToBack(Hwnd());
}

// A plain window answers 0 to events; NativeWindow overrides these three.
std::int32_t Window::HandleEvent(Event) { return 0; }
std::int32_t Window::OnWindowEvent(Event) { return 0; }
std::int32_t Window::OnMessage(Event) { return 0; }

void Window::DrawLine(DevicePoint from, DevicePoint to, DrawingStyle *style) {
    MoveTo(from, style);
    LineTo(to, style);
}

void Window::DrawLabel(DevicePoint point, const String &text, DrawingStyle *style) {
    Text(point, text, style);
}

// Goes through the two origins: with the other at (50,40) and this one at (20,10), its point (5,5)
// is (35,35) here.
DevicePoint Window::MapPoint(DevicePoint point, Window &other) {
    const DevicePoint from = other.GetOrigin();
    const DevicePoint own = GetOrigin();
    return {point.x + from.x - own.x, point.y + from.y - own.y};
}

Window *Window::ChildAt(DevicePoint point) {
    ui::Desktop *desktop = Layer();
    if (!Hwnd() || !desktop)
        return nullptr;
    // The layer answers this window itself when no child is there, which counts as no child.
    const ui::WindowId under = desktop->ChildFromPoint(Hwnd(), {point.x, point.y});
    if (!under || under == Hwnd())
        return nullptr;
    // Only direct children are compared, so a native child without an object in this list gives
    // null.
    for (Window *child = firstChild_; child; child = child->next_)
        if (child->Hwnd() == under)
            return child;
    return nullptr;
}

bool Window::IsVisible() { return !Hwnd() || Layer()->IsWindowVisible(Hwnd()); }

// Takes the child out of the tree without deleting it; the caller still owns it.
void Window::RemoveChild(Window &child) {
    // The layer moves no window to the desktop: a child leaving keeps no native window, which
    // goes with this one.
    if (child.Hwnd() && Hwnd() && Layer()->Parent(child.Hwnd()) == Hwnd())
        child.handle_->Unbind();
    child.parent_ = nullptr;
    GraphicsWindow::RemoveChild(child);
    // The tests against firstChild_ and lastChild_ keep a child without neighbours that is not in
    // this list from emptying it.
    if (child.previous_)
        child.previous_->next_ = child.next_;
    else if (firstChild_ == &child)
        firstChild_ = child.next_;
    if (child.next_)
        child.next_->previous_ = child.previous_;
    else if (lastChild_ == &child)
        lastChild_ = child.previous_;
    // Cleared links let the child be linked under another parent.
    child.next_ = child.previous_ = nullptr;
}

// Mapping the colour needs the device and its colour table, so without a device the call changes
// nothing. The device itself is told only while this style is the selected one.
void Window::SetColor(const Color &color) {
    DrawingStyle &style = Style();
    if (!style.device)
        return;
    style.color = style.device->DeviceColor(color, style.colorTable);
    if (style.selected)
        style.device->SetColor(style.color);
}

void Window::SetBackground(const Color &color) {
    DrawingStyle &style = Style();
    if (!style.device)
        return;
    style.background = style.device->DeviceColor(color, style.colorTable);
    if (style.selected)
        style.device->SetBackground(style.background);
}

// The mode needs no mapping, so it is stored even without a device; the setters below do the same.
void Window::SetDrawMode(std::int32_t mode) {
    DrawingStyle &style = Style();
    style.mode = mode;
    if (style.device && style.selected)
        style.device->SetMode(mode);
}

void Window::SetColorIndex(std::uint32_t index) {
    DrawingStyle &style = Style();
    style.color = index;
    if (style.device && style.selected)
        style.device->SetColor(index);
}

void Window::SetLineWidth(std::int32_t width) {
    DrawingStyle &style = Style();
    style.lineWidth = width;
    if (style.device && style.selected)
        style.device->SetLineWidth(width);
}

void Window::SetDashPattern(const LineStyle &pattern) {
    DrawingStyle &style = Style();
    style.lineStyle = pattern;
    if (style.device && style.selected)
        style.device->SetDashPattern(pattern);
}
