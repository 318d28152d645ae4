/*
 * Runs a tree of windows with message procedures on top of a Host that supplies the real top-level
 * windows. Only top-level windows have a host window and an image bitmap; child windows live in
 * the tree and repaint through their top-level window. A typical call finds the record by id,
 * changes it, tells the host or invalidates an area, and then sends messages. A procedure may
 * destroy windows while it handles a message, so a record pointer taken before SendMessage must be
 * looked up again before use.
 */
#include "platform/ui/Desktop.h"

#include "platform/ui/MdiClient.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlClasses.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace ui {
namespace {
// Width goes in the low 16 bits and height in the high 16: 640 by 480 packs to 0x01E00280. The
// step through uint16_t keeps the sign bits of a negative width out of the height.
LParam PackSize(std::int32_t width, std::int32_t height) {
    return LParam(std::uint32_t(std::uint16_t(width)) | (std::uint32_t(std::uint16_t(height)) << 16));
}

std::int32_t Width(const gdi::Rect &r) { return r.right - r.left; }
std::int32_t Height(const gdi::Rect &r) { return r.bottom - r.top; }

TopLevelKind KindOf(std::uint32_t style) {
    if (!(style & WS_POPUP))
        return TopLevelKind::Frame;
    // WS_CAPTION covers more than one bit, so the whole mask is compared; a popup that has only a
    // border must not count as a dialog.
    return (style & WS_CAPTION) == WS_CAPTION ? TopLevelKind::Dialog : TopLevelKind::Popup;
}
} // namespace

// The newest Desktop becomes the one Current returns. The built-in classes are registered here so
// that CreateWindow can find them from the start.
Desktop::Desktop(std::unique_ptr<Host> host, gdi::FontSystem &fonts) : host_(std::move(host)), fonts_(fonts) {
    current_ = this;
    tree_.RegisterClass({MdiClientClass, 0, MdiClientProc, SysColor(COLOR_APPWORKSPACE)});
    tree_.RegisterClass({MenuPopupClass, 0, MenuPopupProc, SysColor(COLOR_MENU)});
    for (const WindowClass &control : BuiltinControlClasses())
        tree_.RegisterClass(control);
}

Desktop::~Desktop() {
    // Windows are destroyed without messages: their procedures may belong to objects already gone.
    dcs_.clear();
    for (WindowId top : std::vector<WindowId>(tree_.TopLevels()))
        if (const WindowRecord *record = tree_.Find(top))
            host_->Destroy(record->host);
    // A Desktop constructed later may have taken over current_, and then its pointer has to stay.
    if (current_ == this)
        current_ = nullptr;
}

Desktop *Desktop::Current() { return current_; }

// The sum is made in 64 bits and then cut to 32, so the count wraps to 0 after about 49.7 days.
// Unsigned subtraction of two ticks still gives the right interval across one wrap.
std::uint32_t Desktop::TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000);
}

// Lookup for calls that should leave ErrorInvalidWindow behind on a bad id; code that expects a
// window may have vanished uses tree_.Find and leaves lastError_ alone.
WindowRecord *Desktop::Live(WindowId window) {
    WindowRecord *record = tree_.Find(window);
    if (!record)
        lastError_ = ErrorInvalidWindow;
    return record;
}

// This overload sets no error, so the const queries report a bad id only through their return
// value.
const WindowRecord *Desktop::Live(WindowId window) const { return tree_.Find(window); }

bool Desktop::RegisterClass(const WindowClass &windowClass) {
    if (tree_.RegisterClass(windowClass))
        return true;
    lastError_ = ErrorClassExists;
    return false;
}

bool Desktop::GetClassInfo(const std::string &name, WindowClass &out) const {
    const WindowClass *found = tree_.FindClass(name);
    if (found)
        out = *found;
    return found;
}

// A default x also replaces y, and a default width also replaces height, whatever the caller gave
// for them. On a 1920 by 1080 desktop starting at 0,0 the defaults are position 240,135 and size
// 1440 by 810. Negative sizes become 0.
gdi::Rect Desktop::DefaultRect(std::uint32_t style, WindowId parent, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height) {
    const gdi::Rect area = (style & WS_CHILD) ? tree_.ClientRect(parent) : host_->DesktopRect();
    if (x == CW_USEDEFAULT) {
        x = area.left + Width(area) / 8;
        y = area.top + Height(area) / 8;
    }
    if (width == CW_USEDEFAULT) {
        width = Width(area) * 3 / 4;
        height = Height(area) * 3 / 4;
    }
    return {x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// Sends WM_CREATE, WM_SIZE and WM_MOVE in that order and shows the window last, so the procedure
// has set itself up before anything appears. The window may be destroyed at any of these steps,
// hence the repeated Find and the final result of 0 if it is gone.
WindowId Desktop::CreateWindow(const std::string &className, const std::string &title, std::uint32_t style,
                               std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               WindowId parent, std::uintptr_t childId, const void *createParam) {
    const WindowClass *windowClass = tree_.FindClass(className);
    if (!windowClass) {
        lastError_ = ErrorNoClass;
        return 0;
    }
    if ((style & WS_CHILD) && !tree_.Find(parent)) {
        lastError_ = ErrorChildWithoutParent;
        return 0;
    }
    WindowRecord record;
    record.id = nextId_++;
    record.parent = (style & WS_CHILD) ? parent : 0;
    record.windowClass = *windowClass;
    record.proc = windowClass->proc;
    record.childId = childId;
    // Visibility is kept in the record's visible flag, from which Style adds the bit again;
    // SetVisible makes the actual change at the end.
    record.style = style & ~WS_VISIBLE;
    record.title = title;
    record.rect = record.normal = DefaultRect(style, parent, x, y, width, height);
    record.enabled = !(style & WS_DISABLED);
    if (record.IsTopLevel()) {
        // The record is still a local here, so when the host refuses, it is simply dropped and the
        // tree needs no undoing.
        record.host = host_->Create(KindOf(style), record.rect, title);
        CheckHost();
        if (!record.host) {
            lastError_ = ErrorHostFailed;
            return 0;
        }
        record.image = std::make_unique<gdi::Bitmap>(Width(record.rect), Height(record.rect));
    }
    const WindowId window = tree_.Add(std::move(record)).id;
    // The record is already in the tree, so the procedure can use its id while handling WM_CREATE.
    // An answer of -1 cancels the creation, and the window then goes through the normal teardown,
    // WM_DESTROY included.
    if (SendMessage(window, WM_CREATE, 0, LParam(createParam)) == -1) {
        DestroyWindow(window);
        return 0;
    }
    const gdi::Rect client = tree_.ClientRect(window);
    SendMessage(window, WM_SIZE, SIZE_RESTORED, PackSize(Width(client), Height(client)));
    if (const WindowRecord *created = tree_.Find(window))
        SendMessage(window, WM_MOVE, 0, PackPoint({created->rect.left, created->rect.top}));
    if ((style & WS_VISIBLE) && tree_.Find(window))
        SetVisible(window, true);
    return tree_.Find(window) ? window : 0;
}

// Teardown runs in a fixed order: leave the menu, mark the subtree, release focus and capture,
// send WM_DESTROY, remove the records, purge their queued messages, and last destroy the host
// window or repaint. The records have to outlive the messages, because the procedures still use
// them.
bool Desktop::DestroyWindow(WindowId window) {
    WindowRecord *record = Live(window);
    if (!record || record->destroying)
        return false;
    if (window == menuOwner_)
        ExitMenu();
    const std::vector<WindowId> subtree = tree_.Subtree(window);
    // Marking the whole subtree first makes a nested DestroyWindow on one of these windows return
    // false instead of starting a second teardown.
    for (WindowId id : subtree)
        tree_.Find(id)->destroying = true;
    const WindowId top = tree_.TopLevelOf(window);
    // Measured now, because after Remove there is no record left to measure; a child needs the
    // area to repaint what it covered.
    const gdi::Rect area = tree_.IsDrawn(window) ? tree_.ImageArea(window) : gdi::Rect{};
    ReleaseWindowState(subtree);
    for (WindowId id : subtree)
        if (tree_.Find(id))
            SendMessage(id, WM_DESTROY, 0, 0);
    DropTargets();
    const HostWindow host = tree_.Find(window)->host;
    for (WindowId id : tree_.Remove(window))
        queue_.Purge(id);
    // A top-level window takes its picture away with the host window, while a child leaves a gap
    // in its top-level window's image.
    if (host)
        host_->Destroy(host);
    else
        InvalidateArea(top, area, 0);
    return true;
}

void Desktop::ReleaseWindowState(const std::vector<WindowId> &subtree) {
    auto inside = [&](WindowId id) { return std::find(subtree.begin(), subtree.end(), id) != subtree.end(); };
    if (focus_ && inside(focus_)) {
        // focus_ is cleared before the message goes out, so the procedure finds no focus on the
        // dying window and a nested call cannot send WM_KILLFOCUS for it again. capture_ below
        // follows the same rule.
        const WindowId old = std::exchange(focus_, 0);
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    if (capture_ && inside(capture_)) {
        const WindowId old = std::exchange(capture_, 0);
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    if (inside(lastClick_.window))
        lastClick_ = {};
    if (inside(caret_))
        caret_ = 0;
}

bool Desktop::IsWindow(WindowId window) const { return tree_.Find(window) != nullptr; }

// Returns the procedure it replaces, so that the new one can pass messages on to it; null for a
// bad id.
WindowProc Desktop::SetWindowProc(WindowId window, WindowProc proc) {
    WindowRecord *record = Live(window);
    return record ? std::exchange(record->proc, proc) : nullptr;
}

WindowProc Desktop::GetWindowProc(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->proc : nullptr;
}

std::uintptr_t Desktop::SetUserData(WindowId window, std::uintptr_t value) {
    WindowRecord *record = Live(window);
    return record ? std::exchange(record->user, value) : 0;
}

std::uintptr_t Desktop::UserData(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->user : 0;
}

std::uintptr_t Desktop::ChildId(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->childId : 0;
}

std::uintptr_t Desktop::SetChildId(WindowId window, std::uintptr_t id) {
    WindowRecord *record = Live(window);
    return record ? std::exchange(record->childId, id) : 0;
}

WindowData *Desktop::Data(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->data.get() : nullptr;
}

// The record owns the object. Setting a new one destroys the old, which ends any pointer Data has
// handed out; with a bad id the object passed in is destroyed on return.
void Desktop::SetData(WindowId window, std::unique_ptr<WindowData> data) {
    if (WindowRecord *record = Live(window))
        record->data = std::move(data);
}

std::string Desktop::ClassName(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->windowClass.name : std::string();
}

std::uint32_t Desktop::Style(WindowId window) const {
    const WindowRecord *record = Live(window);
    if (!record)
        return 0;
    return record->style | (record->visible ? WS_VISIBLE : 0) | (record->enabled ? 0 : WS_DISABLED);
}

std::uint32_t Desktop::SetStyle(WindowId window, std::uint32_t style) {
    const std::uint32_t before = Style(window);
    if (WindowRecord *record = Live(window)) {
        // Both bits live as flags in the record, so passing them here neither shows nor enables
        // the window.
        record->style = style & ~(WS_VISIBLE | WS_DISABLED);
        tree_.Touch();
    }
    return before;
}

WindowId Desktop::Parent(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->parent : 0;
}

std::vector<WindowId> Desktop::Children(WindowId window) const {
    // Window 0 stands for the desktop itself, whose children are the top-level windows.
    if (!window)
        return tree_.TopLevels();
    const WindowRecord *record = Live(window);
    return record ? record->children : std::vector<WindowId>{};
}

bool Desktop::SetTitle(WindowId window, const std::string &title) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    record->title = title;
    // The host shows a top-level window's title; a child with a full caption has its title in its
    // own frame, which is painted again if it is drawn.
    if (record->host)
        host_->SetTitle(record->host, title);
    else if ((record->style & WS_CAPTION) == WS_CAPTION && tree_.IsDrawn(window))
        PaintFrame(window);
    return true;
}

std::string Desktop::Title(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->title : std::string();
}

// Returns whether the window was visible before the call, not whether the command worked.
bool Desktop::ShowWindow(WindowId window, int command) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    const bool wasVisible = record->visible;
    switch (command) {
    case SW_HIDE:
        SetVisible(window, false);
        break;
    case SW_SHOWMAXIMIZED:
        // The size is settled before the window is shown, so it first appears at its final size;
        // SW_RESTORE does the same.
        Maximise(window);
        SetVisible(window, true);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        // Showing comes first here, because mapping the host window is also how an iconified one
        // is brought back, and would undo Minimise.
        SetVisible(window, true);
        Minimise(window);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        Restore(window);
        SetVisible(window, true);
        break;
    default:
        SetVisible(window, true);
        break;
    }
    return wasVisible;
}

void Desktop::SetVisible(WindowId window, bool visible) {
    WindowRecord *record = tree_.Find(window);
    if (!record || record->visible == visible)
        return;
    const gdi::Rect area = tree_.IsDrawn(window) ? tree_.ImageArea(window) : gdi::Rect{};
    // Sent before the flag changes, so the procedure still sees the old state. It may destroy the
    // window, hence the new lookup.
    SendMessage(window, WM_SHOWWINDOW, visible, 0);
    if (!(record = tree_.Find(window)))
        return;
    record->visible = visible;
    tree_.Touch();
    // Focus must not stay on a window that is hidden, or on one inside it.
    if (!visible && focus_ && tree_.IsDescendant(focus_, window))
        SetFocus(0);
    if (record->host) {
        host_->Map(record->host, visible);
        CheckHost();
        if (visible)
            PresentArea(window, tree_.ClientRect(window));
    }
    if (visible)
        InvalidateTree(window);
    else if (!record->IsTopLevel())
        InvalidateArea(tree_.TopLevelOf(window), area, window);
}

// Every ancestor must be visible too. Only the visible flags count, so a minimised window still
// passes. The last test tells a bad id, for which the loop never runs, from a chain that passed.
bool Desktop::IsWindowVisible(WindowId window) const {
    for (const WindowRecord *r = Live(window); r; r = tree_.Find(r->parent))
        if (!r->visible)
            return false;
    return Live(window) != nullptr;
}

// MoveWindow, Maximise and Restore all end here, and sizeKind becomes the wParam of WM_SIZE.
// Moving {10,10,110,60} to {20,10,120,60} sets moved but not sized, so with SIZE_RESTORED only
// WM_MOVE is sent.
void Desktop::SetRect(WindowId window, const gdi::Rect &rect, WParam sizeKind) {
    WindowRecord *record = tree_.Find(window);
    if (!record)
        return;
    const gdi::Rect old = record->rect;
    const bool drawn = tree_.IsDrawn(window);
    const gdi::Rect area = drawn ? tree_.ImageArea(window) : gdi::Rect{};
    const bool moved = rect.left != old.left || rect.top != old.top;
    const bool sized = Width(rect) != Width(old) || Height(rect) != Height(old);
    record->rect = rect;
    tree_.Touch();
    if (record->host) {
        host_->Place(record->host, rect);
        CheckHost();
        if (sized) {
            // Called before the assignment below frees the old bitmap. A top-level window that
            // only moves keeps its image and needs no repaint.
            DropTargets();
            record->image = std::make_unique<gdi::Bitmap>(Width(rect), Height(rect));
            InvalidateTree(window);
        }
    } else if (moved || sized) {
        // A child repaints twice over: the area it leaves, measured before rect changed, and then
        // itself in the new place.
        if (drawn)
            InvalidateArea(tree_.TopLevelOf(window), area, window);
        InvalidateTree(window);
    }
    // Maximising a window that already fills the area changes no size, but its procedure must
    // still hear of the new state.
    if (sized || sizeKind != SIZE_RESTORED) {
        const gdi::Rect client = tree_.ClientRect(window);
        SendMessage(window, WM_SIZE, sizeKind, PackSize(Width(client), Height(client)));
    }
    if (moved && tree_.Find(window))
        SendMessage(window, WM_MOVE, 0, PackPoint({rect.left, rect.top}));
}

bool Desktop::MoveWindow(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    // Moving ends a maximised or minimised state; mapping the host window again brings it back if
    // it was iconified.
    if (record->show != ShowNormal) {
        record->show = ShowNormal;
        if (record->host)
            host_->Map(record->host, record->visible);
    }
    SetRect(window, {x, y, x + std::max(width, 0), y + std::max(height, 0)}, SIZE_RESTORED);
    return true;
}

void Desktop::Maximise(WindowId window) {
    WindowRecord *record = tree_.Find(window);
    // Saved only when leaving the normal state. Going from maximised to minimised and back must
    // not replace the normal rectangle with the full one.
    if (record->show == ShowNormal)
        record->normal = record->rect;
    const gdi::Rect full = record->IsTopLevel() ? host_->DesktopRect() : tree_.ClientRect(record->parent);
    const bool wasMinimised = record->show == ShowMinimised;
    record->show = ShowMaximised;
    if (wasMinimised && record->host)
        host_->Map(record->host, record->visible);
    SetRect(window, full, SIZE_MAXIMIZED);
}

void Desktop::Minimise(WindowId window) {
    WindowRecord *record = tree_.Find(window);
    if (!record || record->show == ShowMinimised)
        return;
    const gdi::Rect area = tree_.IsDrawn(window) ? tree_.ImageArea(window) : gdi::Rect{};
    if (record->show == ShowNormal)
        record->normal = record->rect;
    record->show = ShowMinimised;
    tree_.Touch();
    if (focus_ && tree_.IsDescendant(focus_, window))
        SetFocus(0);
    if (record->host)
        host_->Iconify(record->host);
    else
        InvalidateArea(tree_.TopLevelOf(window), area, window);
    // rect keeps its value while minimised, so the zero size exists only in this message.
    SendMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

// Goes straight to the normal rectangle, even for a window that was maximised before it was
// minimised, since show holds one state at a time.
void Desktop::Restore(WindowId window) {
    WindowRecord *record = tree_.Find(window);
    if (record->show == ShowNormal)
        return;
    const bool wasMinimised = record->show == ShowMinimised;
    record->show = ShowNormal;
    tree_.Touch();
    if (wasMinimised && record->host)
        host_->Map(record->host, record->visible);
    SetRect(window, record->normal, SIZE_RESTORED);
    // A window minimised from the normal state returns to the same rectangle, for which SetRect
    // invalidates nothing, so it is repainted here.
    if (wasMinimised)
        InvalidateTree(window);
}

bool Desktop::BringToTop(WindowId window) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    tree_.BringToTop(window);
    if (record->host)
        host_->Raise(record->host);
    else
        InvalidateTree(window);
    return true;
}

bool Desktop::SendToBack(WindowId window) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    // The area is taken before the order changes and then repainted, so that siblings now in front
    // of the child show.
    const gdi::Rect area = tree_.IsDrawn(window) ? tree_.ImageArea(window) : gdi::Rect{};
    tree_.SendToBack(window);
    if (!record->host)
        InvalidateArea(tree_.TopLevelOf(window), area, window);
    return true;
}

bool Desktop::GetWindowRect(WindowId window, gdi::Rect &out) const {
    const WindowRecord *record = Live(window);
    if (!record)
        return false;
    // A child's rect is relative to its parent: left 10, top 20 under a parent with screen origin
    // 100,50 gives 110,70. Top-level rects are already in screen coordinates.
    out = record->IsTopLevel() ? record->rect : Offset(record->rect, tree_.ScreenOrigin(record->parent));
    return true;
}

bool Desktop::GetClientRect(WindowId window, gdi::Rect &out) const {
    if (!Live(window))
        return false;
    out = tree_.ClientRect(window);
    return true;
}

bool Desktop::ClientToScreen(WindowId window, gdi::Point &point) const {
    if (!Live(window))
        return false;
    const gdi::Point origin = tree_.ScreenOrigin(window);
    point = {point.x + origin.x, point.y + origin.y};
    return true;
}

bool Desktop::ScreenToClient(WindowId window, gdi::Point &point) const {
    if (!Live(window))
        return false;
    const gdi::Point origin = tree_.ScreenOrigin(window);
    point = {point.x - origin.x, point.y - origin.y};
    return true;
}

bool Desktop::GetPlacement(WindowId window, Placement &out) const {
    const WindowRecord *record = Live(window);
    if (!record)
        return false;
    // normal is stored only on leaving the normal state and may be out of date until then, so a
    // window in that state reports rect instead.
    out = {record->show, record->show == ShowNormal ? record->rect : record->normal};
    return true;
}

// Takes a point in the parent's client coordinates and looks at direct children only. The first
// visible child in list order that holds the point wins; right and bottom edges lie outside. A
// point on no child gives the parent, one outside the client area gives 0.
WindowId Desktop::ChildFromPoint(WindowId parent, gdi::Point point) const {
    const WindowRecord *record = Live(parent);
    if (!record)
        return 0;
    const gdi::Rect client = tree_.ClientRect(parent);
    if (point.x < client.left || point.y < client.top || point.x >= client.right || point.y >= client.bottom)
        return 0;
    for (WindowId child : record->children) {
        const WindowRecord *c = tree_.Find(child);
        const gdi::Rect r = c->rect;
        if (c->visible && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return child;
    }
    return parent;
}

// A code of 0 leaves lastError_ as it was; any other is stored with ErrorHostBit, which marks it
// as coming from the host.
void Desktop::CheckHost() {
    if (const std::int32_t code = host_->TakeError())
        lastError_ = ErrorHostBit | code;
}

} // namespace ui
