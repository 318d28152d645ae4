#pragma once

#include "platform/gdi/FontSystem.h"
#include "platform/ui/Host.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowTree.h"

#include <bitset>
#include <functional>
#include <memory>
#include <unordered_map>

namespace ui {

struct PaintInfo {
    gdi::DeviceContext *dc = nullptr;
    // Client coordinates.
    gdi::Rect paint;
    // The background still needs erasing (the erase message answered 0).
    bool erase = false;
};

struct Placement {
    ShowState show = ShowNormal;
    gdi::Rect normal;
};

// Error codes of the layer (LastError), as the window code knows them.
inline constexpr std::int32_t ErrorInvalidWindow = 1400;
inline constexpr std::int32_t ErrorNoClass = 1407;
inline constexpr std::int32_t ErrorClassExists = 1410;
inline constexpr std::int32_t ErrorChildWithoutParent = 1406;
inline constexpr std::int32_t ErrorHostFailed = 1813;
// A host (X protocol) error: this bit with the host's code.
inline constexpr std::int32_t ErrorHostBit = 0x20000000;

// The window layer: windows, the message queue, painting and input over one host. Calls with a
// null or destroyed window answer 0, false or none and set the last error. The one most recently
// made is the current desktop, which the default window procedure serves.
class Desktop : public SurfaceSource {
public:
    Desktop(std::unique_ptr<Host> host, gdi::FontSystem &fonts);
    ~Desktop() override;
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    static Desktop *Current();
    Host &HostDevice() { return *host_; }
    gdi::FontSystem &Fonts() { return fonts_; }

    // Classes. Names compare without letter case.
    bool RegisterClass(const WindowClass &windowClass);
    bool GetClassInfo(const std::string &name, WindowClass &out) const;

    // Windows. Without WS_CHILD the window is a top-level (WS_POPUP without a caption: a popup
    // placed by the layer alone). CW_USEDEFAULT lets the layer choose.
    WindowId CreateWindow(const std::string &className, const std::string &title, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          WindowId parent = 0, std::uintptr_t childId = 0, const void *createParam = nullptr);
    bool DestroyWindow(WindowId window);
    bool IsWindow(WindowId window) const;
    // Answers the procedure set before (none for a bad window).
    WindowProc SetWindowProc(WindowId window, WindowProc proc);
    WindowProc GetWindowProc(WindowId window) const;
    // The pointer-sized user slot; setting answers the value before.
    std::uintptr_t SetUserData(WindowId window, std::uintptr_t value);
    std::uintptr_t UserData(WindowId window) const;
    std::uintptr_t ChildId(WindowId window) const;
    // Answers the id before.
    std::uintptr_t SetChildId(WindowId window, std::uintptr_t id);
    // The state the window's class keeps for it (none until set); it goes with the window.
    WindowData *Data(WindowId window) const;
    void SetData(WindowId window, std::unique_ptr<WindowData> data);
    std::string ClassName(WindowId window) const;
    std::uint32_t Style(WindowId window) const;
    // Visibility and enabling keep their own calls; the bits of the other styles are set as given.
    // Answers the style before. Nothing is repainted.
    std::uint32_t SetStyle(WindowId window, std::uint32_t style);
    WindowId Parent(WindowId window) const;
    // Top of the z-order first; none: the top-levels.
    std::vector<WindowId> Children(WindowId window) const;
    bool SetTitle(WindowId window, const std::string &title);
    std::string Title(WindowId window) const;

    // Visibility and geometry. ShowWindow answers whether the window was visible.
    bool ShowWindow(WindowId window, int command);
    bool IsWindowVisible(WindowId window) const;
    bool MoveWindow(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool BringToTop(WindowId window);
    bool SendToBack(WindowId window);
    // Screen coordinates.
    bool GetWindowRect(WindowId window, gdi::Rect &out) const;
    bool GetClientRect(WindowId window, gdi::Rect &out) const;
    bool ClientToScreen(WindowId window, gdi::Point &point) const;
    bool ScreenToClient(WindowId window, gdi::Point &point) const;
    bool GetPlacement(WindowId window, Placement &out) const;
    // The child directly below the parent whose outer rectangle holds the client point; the parent
    // itself when none does; none outside.
    WindowId ChildFromPoint(WindowId parent, gdi::Point point) const;
    gdi::Rect DesktopRect() { return host_->DesktopRect(); }

    // Messages. Window none: a message for the queue itself.
    bool PostMessage(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);
    // Posted or input messages wait in the queue (the host is not read for it).
    bool HasPostedMessages() const { return queue_.HasPosted(); }
    LResult SendMessage(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);
    // False when the message is WM_QUIT. A window filter takes its descendants' messages too; the
    // quit message only comes without one. first = last = 0: every message.
    bool GetMessage(Message &out, WindowId filter = 0, std::uint32_t first = 0, std::uint32_t last = 0);
    bool PeekMessage(Message &out, WindowId filter, std::uint32_t first, std::uint32_t last, bool remove);
    // A key-down with a character queues the character message next; system keys give none.
    bool TranslateMessage(const Message &message);
    LResult DispatchMessage(const Message &message);
    void PostQuitMessage(int code);
    bool SetTimer(WindowId window, std::uintptr_t id, std::uint32_t ms);
    bool KillTimer(WindowId window, std::uintptr_t id);
    LResult DefaultProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);

    // Painting. Rectangles in client coordinates; a null rectangle is the whole client area.
    bool InvalidateRect(WindowId window, const gdi::Rect *rect, bool erase);
    bool ValidateRect(WindowId window, const gdi::Rect *rect);
    bool GetUpdateRect(WindowId window, gdi::Rect *out, bool erase);
    gdi::DeviceContext *BeginPaint(WindowId window, PaintInfo &info);
    bool EndPaint(WindowId window, const PaintInfo &info);
    bool UpdateWindow(WindowId window);
    // A context on the window's visible client area; what it draws is shown at release.
    gdi::DeviceContext *GetDC(WindowId window);
    // The same on the whole window, (0, 0) at its outer corner.
    gdi::DeviceContext *GetWindowDC(WindowId window);
    bool ReleaseDC(WindowId window, gdi::DeviceContext *dc);
    // The backing image of a top-level (none for others).
    const gdi::Bitmap *BackingImage(WindowId topLevel) const;
    HostWindow HostOf(WindowId topLevel) const;

    // Menus. An item is a string (its id) or a popup (its submenu, which the menu owns); a
    // top-level's menu bar shows the labels of its menu's items. F10, Alt with an item's letter or a
    // press on the bar enters menu mode: the owner gets WM_INITMENU, WM_INITMENUPOPUP (the popup,
    // its position) before each popup opens, WM_MENUSELECT (id, flags; the menu) as items are
    // highlighted, and the chosen item as WM_COMMAND (id, lparam 0). Arrows, Return, Escape, the
    // items' letters and the mouse move through the popups.
    MenuId CreateMenu();
    MenuId CreatePopupMenu();
    bool DestroyMenu(MenuId menu);
    bool IsMenu(MenuId menu) const;
    bool AppendMenu(MenuId menu, std::uint32_t flags, std::uintptr_t idOrSubmenu, const std::string &text);
    // Removes the string items with the id (popups stay).
    bool DeleteMenuItem(MenuId menu, std::uintptr_t id);
    // Removes the item at the position; its submenu is not destroyed.
    bool RemoveMenu(MenuId menu, int position);
    // The item of the id gets the submenu (none: it becomes a string item again), keeping its id.
    bool SetSubMenu(MenuId menu, std::uintptr_t id, MenuId submenu);
    // By command, in the menu and its submenus: the state before (0 or 1), -1 when there is no such
    // item.
    int CheckMenuItem(MenuId menu, std::uintptr_t id, bool checked);
    int EnableMenuItem(MenuId menu, std::uintptr_t id, bool enabled);
    // The item's MF_ flags; ~0 for none.
    std::uint32_t GetMenuState(MenuId menu, int position) const;
    WindowId MenuModeOwner() const { return menuOwner_; }
    // -1 for a bad menu.
    int GetMenuItemCount(MenuId menu) const;
    // A popup's id is -1 (all bits set).
    std::uintptr_t GetMenuItemId(MenuId menu, int position) const;
    MenuId GetSubMenu(MenuId menu, int position) const;
    std::string GetMenuString(MenuId menu, int position) const;
    // Top-levels only; the menu is not destroyed with the window.
    bool SetMenu(WindowId window, MenuId menu);
    MenuId GetMenu(WindowId window) const;
    bool DrawMenuBar(WindowId window);

    // Input.
    WindowId SetFocus(WindowId window);
    WindowId GetFocus() const { return focus_; }
    // Answers whether the window was disabled.
    bool EnableWindow(WindowId window, bool enable);
    bool IsWindowEnabled(WindowId window) const;
    WindowId SetCapture(WindowId window);
    bool ReleaseCapture();
    WindowId GetCapture() const { return capture_; }
    // Bit 0x8000 while down, bit 1 while toggled on (the lock keys).
    std::uint16_t GetKeyState(std::uint32_t vk) const;
    void SetCursorShape(int code);
    // The caret is a state of the desktop only: which window owns it; nothing draws it.
    bool CreateCaret(WindowId window, std::int32_t width, std::int32_t height);
    bool DestroyCaret();
    WindowId CaretOwner() const { return caret_; }
    int CursorShape() const { return cursor_; }
    gdi::Point GetCursorPos() { return host_->Pointer(); }
    void SetCursorPos(gdi::Point point) { host_->SetPointer(point); }

    std::int32_t LastError() const { return lastError_; }
    void SetLastError(std::int32_t code) { lastError_ = code; }
    // Milliseconds of the monotonic clock.
    static std::uint32_t TickCount();

    std::uint64_t Generation() const override { return tree_.Generation(); }
    Surface SurfaceOf(WindowId window, bool outer) override;

private:
    // Windows.
    WindowRecord *Live(WindowId window);
    const WindowRecord *Live(WindowId window) const;
    gdi::Rect DefaultRect(std::uint32_t style, WindowId parent, std::int32_t x, std::int32_t y,
                          std::int32_t width, std::int32_t height);
    void SetVisible(WindowId window, bool visible);
    void SetRect(WindowId window, const gdi::Rect &rect, WParam sizeKind);
    void Maximise(WindowId window);
    void Minimise(WindowId window);
    void Restore(WindowId window);
    void ReleaseWindowState(const std::vector<WindowId> &subtree);
    bool EnabledChain(WindowId window) const;

    // Painting.
    void InvalidateTree(WindowId window);
    // Invalidates, with erasing, what every window of the top-level (but those below except)
    // shows of an image rectangle.
    void InvalidateArea(WindowId topLevel, const gdi::Rect &area, WindowId except);
    void Present(WindowDC &dc);
    void PresentArea(WindowId topLevel, const gdi::Rect &area);
    void DropTargets();
    void PaintFrame(WindowId window);
    void PaintMenuBar(const WindowRecord &top);
    void PaintBoxes(gdi::DeviceContext &dc, const WindowRecord &record, gdi::Point corner);

    // A child's frame: its caption boxes, and moving or sizing it with the mouse.
    struct FrameHit {
        int box = -2;  // a caption box: its show command, -1 the close box; -2: none
        int edges = 0; // 1 left, 2 top, 4 right, 8 bottom; none: the caption
        bool frame = false;
    };
    // Boxes in the window's outer coordinates, with the show command each gives (-1: close).
    std::vector<std::pair<int, gdi::Rect>> CaptionBoxes(const WindowRecord &record) const;
    FrameHit HitFrame(const WindowRecord &record, gdi::Point screen) const;
    // Answers whether the press was on the window's frame.
    bool PressFrame(WindowId window, gdi::Point screen);
    void DragFrame(gdi::Point screen);
    void EndFrameDrag();
    // Menu mode.
    struct MenuItem;
    std::vector<std::pair<int, gdi::Rect>> BarItems(const WindowRecord &top) const;
    int MenuHot(WindowId top) const;
    const MenuItem *ItemAt(MenuId menu, int position) const;
    MenuItem *FindItem(MenuId menu, std::uintptr_t id);
    bool MenuKey(const HostEvent &event, std::uint32_t vk);
    bool MenuPress(const WindowRecord &top, gdi::Point point);
    void MenuAction(WindowId owner, WParam action, LParam argument);
    void EnterMenu(WindowId owner);
    void ExitMenu();
    void CloseLevels(std::size_t keep);
    int ItemCount(std::size_t level) const;
    void SetHot(std::size_t level, int position);
    void OpenPopup(std::size_t level, int position);
    void Activate(std::size_t level, int position);
    void MoveHot(std::size_t level, int step);
    void MenuNavigate(std::uint32_t vk, std::uint32_t character);
    std::int32_t PopupItemTop(MenuId menu, int position) const;
    int PopupItemAt(MenuId menu, std::int32_t y) const;
    gdi::Point PopupSize(MenuId menu);
    void PaintPopup(WindowId window);
    void PopupMouse(WindowId window, std::uint32_t message, gdi::Point point);
    friend LResult MenuPopupProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);
    WindowId NextToPaint(WindowId filter) const;
    WindowId PaintIn(WindowId window, WindowId filter) const;

    // Messages and input.
    void PumpHost(int timeoutMs);
    void HandleHostEvent(const HostEvent &event);
    WindowRecord *TopLevelOfHost(HostWindow host);
    void HandleKey(const HostEvent &event);
    void HandleMouse(const HostEvent &event);
    void HandleConfigure(const HostEvent &event);
    std::uint32_t MouseMessage(const HostEvent &event, WindowId target, gdi::Point point);
    bool Lookup(Message &out, WindowId filter, std::uint32_t first, std::uint32_t last, bool remove);
    bool Matches(const Message &message, WindowId filter, std::uint32_t first, std::uint32_t last) const;
    LResult Call(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);
    void CheckHost();

    static inline Desktop *current_ = nullptr;
    std::unique_ptr<Host> host_;
    gdi::FontSystem &fonts_;
    WindowTree tree_;
    MessageQueue queue_;
    std::vector<std::unique_ptr<WindowDC>> dcs_;
    struct MenuItem {
        std::uint32_t flags = 0;
        std::uintptr_t id = 0;
        MenuId submenu = 0;
        std::string text;
    };
    std::unordered_map<MenuId, std::vector<MenuItem>> menus_;
    struct MenuLevel {
        MenuId menu = 0;
        // None for the bar.
        WindowId window = 0;
        int hot = -1;
    };
    WindowId menuOwner_ = 0;
    std::vector<MenuLevel> menuLevels_;
    MenuId nextMenu_ = 1;
    WindowId nextId_ = 1;
    WindowId focus_ = 0;
    WindowId capture_ = 0;
    // Where the last mouse event put the pointer (screen), stamped on queued messages.
    gdi::Point pointer_;
    std::uint32_t modifiers_ = 0;
    std::bitset<256> keysDown_;
    struct Click {
        WindowId window = 0;
        int button = 0;
        std::uint32_t time = 0;
        gdi::Point point;
    } lastClick_;
    int cursor_ = 0;
    WindowId caret_ = 0;
    std::int32_t lastError_ = 0;
    // When open contexts last had their drawing shown.
    std::uint32_t presented_ = 0;
    struct Drag {
        WindowId window = 0;
        int edges = 0;
        gdi::Point start;
        gdi::Rect rect;
    } drag_;
};

// Popups of menu mode.
inline constexpr const char *MenuPopupClass = "#32768";
LResult MenuPopupProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);

// The default processing of the current desktop (0 without one).
LResult DefWindowProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);

} // namespace ui
