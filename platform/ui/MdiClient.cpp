/*
 * Runs an MDI client: it creates the child windows, keeps one of them active, arranges them and
 * lists them in a menu. The per-client state hangs on the client window as its data, and the free
 * functions look it up there. Child and frame procedures do not change the activation directly in
 * most cases but send WM_MDIACTIVATE to the client, which ends in Activate. The client must have
 * handled WM_CREATE before children are made, since that is where the state is attached. Handlers
 * can run inside nearly every call on the desktop, so state is set before messages go out.
 */
#include "platform/ui/MdiClient.h"

#include "platform/ui/SystemColors.h"

#include <algorithm>

namespace ui {
namespace {

// Number of menu ids, counted from firstChildId, that belong to the window list. Creation hands
// out ids in this range and the list update deletes items in it, so the frame's other commands in
// that menu must lie outside.
constexpr std::uint32_t WindowListSpan = 1000;
constexpr std::int32_t CascadeStep = 24;

// Owned by the desktop as the client window's data. An active of 0 means no child is active.
struct ClientState : WindowData {
    WindowId active = 0;
    MenuId windowMenu = 0;
    std::uint32_t firstChildId = 0;
    // Counts the children ever attempted, not those alive; it does not go down when one is
    // destroyed.
    std::uint32_t made = 0;
    // The child being shown, visible from now on though the layer sets it so only afterwards.
    WindowId showing = 0;
};

// Null when the window has no data or data of another type, so callers test the result before use.
ClientState *StateOf(Desktop &desktop, WindowId client) {
    return dynamic_cast<ClientState *>(desktop.Data(client));
}

// A window counts as its own ancestor. The walk ends at parent 0, so window 0, as when nothing has
// the focus, gives false.
bool IsChildOf(const Desktop &desktop, WindowId window, WindowId ancestor) {
    for (WindowId w = window; w; w = desktop.Parent(w))
        if (w == ancestor)
            return true;
    return false;
}

// Visible children of the client, top of the order first, but the one going away.
std::vector<WindowId> ShownChildren(Desktop &desktop, WindowId client, WindowId except = 0) {
    std::vector<WindowId> shown;
    const ClientState *state = StateOf(desktop, client);
    for (WindowId child : desktop.Children(client))
        if (child != except && (desktop.IsWindowVisible(child) || (state && state->showing == child)))
            shown.push_back(child);
    return shown;
}

// The window menu lists the client's visible children by title, under their ids.
void UpdateWindowList(Desktop &desktop, WindowId client, WindowId except = 0) {
    ClientState *state = StateOf(desktop, client);
    if (!state || !desktop.IsMenu(state->windowMenu))
        return;
    // Runs from the last item to the first, because deleting an item moves those behind it down by
    // one and a forward loop would skip some.
    for (int i = desktop.GetMenuItemCount(state->windowMenu) - 1; i >= 0; --i) {
        const std::uintptr_t id = desktop.GetMenuItemId(state->windowMenu, i);
        if (id >= state->firstChildId && id < state->firstChildId + WindowListSpan)
            desktop.DeleteMenuItem(state->windowMenu, id);
    }
    std::vector<WindowId> children = ShownChildren(desktop, client, except);
    // Children come in stacking order, which changes with each activation. Sorting by id keeps the
    // menu entries in a steady order.
    std::sort(children.begin(), children.end(),
              [&](WindowId a, WindowId b) { return desktop.ChildId(a) < desktop.ChildId(b); });
    for (WindowId child : children)
        desktop.AppendMenu(state->windowMenu, MF_STRING, desktop.ChildId(child), desktop.Title(child));
}

// Child 0 only deactivates the present one. A request for the child already active, or for a
// window that is not directly in this client, is ignored.
void Activate(Desktop &desktop, WindowId client, WindowId child) {
    ClientState *state = StateOf(desktop, client);
    if (!state || state->active == child || (child && desktop.Parent(child) != client))
        return;
    const WindowId old = state->active;
    // Recorded before anything is shown or sent: restoring or raising the child can lead to
    // another activation request for it, which then returns at the check above instead of
    // recursing.
    state->active = child;
    if (Placement placement;
        child && desktop.GetPlacement(child, placement) && placement.show == ShowMinimised)
        desktop.ShowWindow(child, SW_RESTORE);
    if (child)
        desktop.BringToTop(child);
    // The calls above may have run handlers, so the old child is checked for existence. It is told
    // first, then the new one; both get the old id in wParam and the new one in lParam.
    if (old && desktop.IsWindow(old))
        desktop.SendMessage(old, WM_MDIACTIVATE, old, LParam(child));
    if (child) {
        desktop.SendMessage(child, WM_MDIACTIVATE, old, LParam(child));
        // Focus already on the child or on a control inside it stays where it is. A child still
        // being shown is not yet visible and gets no focus here.
        if (!IsChildOf(desktop, desktop.GetFocus(), child) && desktop.IsWindowVisible(child))
            desktop.SetFocus(child);
    }
}

void Cascade(Desktop &desktop, WindowId client) {
    gdi::Rect area;
    desktop.GetClientRect(client, area);
    std::vector<WindowId> children = ShownChildren(desktop, client);
    // Starts with the lowest child, so the topmost ends with the largest offset and the title bars
    // beneath stay in view. Three children land at 0, 24 and 48; in an 800 by 600 client each is
    // 600 by 450.
    std::reverse(children.begin(), children.end());
    std::int32_t offset = 0;
    for (WindowId child : children) {
        Placement placement;
        desktop.GetPlacement(child, placement);
        // Skipped before the offset grows, so a minimised child leaves no gap in the cascade.
        if (placement.show == ShowMinimised)
            continue;
        desktop.MoveWindow(child, offset, offset, area.right * 3 / 4, area.bottom * 3 / 4);
        offset += CascadeStep;
    }
}

void Tile(Desktop &desktop, WindowId client) {
    gdi::Rect area;
    desktop.GetClientRect(client, area);
    std::vector<WindowId> children;
    for (WindowId child : ShownChildren(desktop, client)) {
        Placement placement;
        if (desktop.GetPlacement(child, placement) && placement.show != ShowMinimised)
            children.push_back(child);
    }
    // Also keeps rows from being 0, which would divide by zero below.
    if (children.empty())
        return;
    // Finds the smallest square grid that holds the children, then drops unneeded rows. Five
    // children give 3 columns and (5 + 2) / 3 = 2 rows; the child at index 4 goes to column 1, row
    // 1, and the last cell stays empty.
    std::int32_t columns = 1;
    while (columns * columns < std::int32_t(children.size()))
        ++columns;
    const std::int32_t rows = (std::int32_t(children.size()) + columns - 1) / columns;
    const std::int32_t width = area.right / columns;
    const std::int32_t height = area.bottom / rows;
    for (std::size_t i = 0; i < children.size(); ++i)
        desktop.MoveWindow(children[i], std::int32_t(i % columns) * width, std::int32_t(i / columns) * height,
                           width, height);
}

// A maximised child keeps filling the client.
void FollowSize(Desktop &desktop, WindowId client) {
    for (WindowId child : desktop.Children(client)) {
        Placement placement;
        if (desktop.GetPlacement(child, placement) && placement.show == ShowMaximised)
            desktop.ShowWindow(child, SW_SHOWMAXIMIZED);
    }
}

} // namespace

LResult MdiClientProc(WindowId client, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop *desktop = Desktop::Current();
    if (!desktop)
        return 0;
    switch (message) {
    case WM_CREATE: {
        auto state = std::make_unique<ClientState>();
        // Without a creation parameter the client works with no window menu and ids from 0.
        if (const auto *create = reinterpret_cast<const ClientCreateStruct *>(lParam)) {
            state->windowMenu = create->windowMenu;
            state->firstChildId = create->firstChildId;
        }
        desktop->SetData(client, std::move(state));
        return 0;
    }
    case WM_MDIACTIVATE:
        Activate(*desktop, client, WindowId(wParam));
        return 0;
    case WM_MDIGETACTIVE: {
        const ClientState *state = StateOf(*desktop, client);
        return state ? LResult(state->active) : 0;
    }
    case WM_MDISETMENU: {
        ClientState *state = StateOf(*desktop, client);
        const WindowId frame = desktop->Parent(client);
        // Read before the switch, since it is the answer. A wParam of 0 leaves the menu bar alone,
        // and an lParam of 0 keeps the present window menu; the list is rebuilt either way.
        const MenuId old = desktop->GetMenu(frame);
        if (wParam && !desktop->SetMenu(frame, MenuId(wParam)))
            return 0;
        if (state && lParam)
            state->windowMenu = MenuId(lParam);
        UpdateWindowList(*desktop, client);
        return LResult(old);
    }
    case WM_MDIDESTROY:
        desktop->DestroyWindow(WindowId(wParam));
        return 0;
    case WM_MDIMAXIMIZE:
        desktop->ShowWindow(WindowId(wParam), SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        desktop->ShowWindow(WindowId(wParam), SW_RESTORE);
        return 0;
    case WM_MDICASCADE:
        Cascade(*desktop, client);
        return 1;
    case WM_MDITILE:
        Tile(*desktop, client);
        return 1;
    case WM_SIZE:
        FollowSize(*desktop, client);
        return 0;
    default:
        return desktop->DefaultProc(client, message, wParam, lParam);
    }
}

WindowId CreateMdiWindow(Desktop &desktop, const std::string &className, const std::string &title,
                         std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, WindowId client) {
    ClientState *state = StateOf(desktop, client);
    if (!state) {
        desktop.SetLastError(ErrorInvalidWindow);
        return 0;
    }
    // The ids wrap after 1000 creations to stay in the range of the window list. With firstChildId
    // 5000 the first child gets 5000, the third 5002 and the 1001st 5000 again.
    const std::uint32_t id = state->firstChildId + state->made++ % WindowListSpan;
    const WindowId child = desktop.CreateWindow(className, title, style | WS_CHILD | WS_CLIPSIBLINGS, x, y,
                                                width, height, client, id);
    if (child)
        UpdateWindowList(desktop, client);
    return child;
}

LResult DefMdiChildProc(WindowId child, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop *desktop = Desktop::Current();
    if (!desktop)
        return 0;
    const WindowId client = desktop->Parent(child);
    switch (message) {
    case WM_CLOSE:
        desktop->SendMessage(client, WM_MDIDESTROY, child, 0);
        return 0;
    case WM_SHOWWINDOW:
        if (ClientState *state = StateOf(*desktop, client); state && wParam) {
            // Lets a window-list update made during the activation, for example by a child that
            // answers it with WM_MDISETMENU, include this child before the layer reports it
            // visible.
            state->showing = child;
            desktop->SendMessage(client, WM_MDIACTIVATE, child, 0);
            // Looked up again, because handlers ran during the message and the earlier pointer may
            // no longer hold.
            if ((state = StateOf(*desktop, client)))
                state->showing = 0;
        }
        return desktop->DefaultProc(child, message, wParam, lParam);
    case WM_CHILDACTIVATE:
        desktop->SendMessage(client, WM_MDIACTIVATE, child, 0);
        return 0;
    case WM_DESTROY: {
        ClientState *state = StateOf(*desktop, client);
        if (state && state->active == child) {
            // The child going away may still count as visible, so it is left out by id. The
            // topmost of the others is next in line.
            const std::vector<WindowId> rest = ShownChildren(*desktop, client, child);
            // Cleared first, so Activate sees no old child and sends no deactivation to the window
            // being destroyed.
            state->active = 0;
            if (!rest.empty())
                Activate(*desktop, client, rest.front());
        }
        UpdateWindowList(*desktop, client, child);
        return desktop->DefaultProc(child, message, wParam, lParam);
    }
    default:
        return desktop->DefaultProc(child, message, wParam, lParam);
    }
}

LResult DefFrameProc(WindowId frame, WindowId client, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop *desktop = Desktop::Current();
    if (!desktop)
        return 0;
    switch (message) {
    case WM_SIZE:
        // A minimised frame has no useful client area, so the client keeps its size until the
        // frame is restored.
        if (client && wParam != SIZE_MINIMIZED) {
            gdi::Rect area;
            desktop->GetClientRect(frame, area);
            desktop->MoveWindow(client, 0, 0, area.right, area.bottom);
        }
        return 0;
    case WM_COMMAND:
        // An lParam of 0 marks a command from a menu or accelerator; one from a control carries
        // its window and goes to the default processing.
        if (const ClientState *state = client ? StateOf(*desktop, client) : nullptr; state && lParam == 0) {
            const std::uint32_t id = std::uint32_t(wParam & 0xFFFF);
            for (WindowId child : desktop->Children(client))
                if (id >= state->firstChildId && desktop->ChildId(child) == id) {
                    desktop->SendMessage(client, WM_MDIACTIVATE, child, 0);
                    // Leaves the loop at once, since the activation may have reordered the
                    // children being walked.
                    return 0;
                }
        }
        return desktop->DefaultProc(frame, message, wParam, lParam);
    default:
        return desktop->DefaultProc(frame, message, wParam, lParam);
    }
}

} // namespace ui
