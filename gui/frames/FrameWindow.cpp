/*
 * Makes the main frame with its MDI client and handles the frame's window messages. Creating the
 * frame sends WM_CREATE to FrameProc, which makes the client before the creation call returns.
 * Other messages go to the current manager's registry when there is one, and HandleFrameMessage
 * does the closing, sizing and dragging with the layout state kept in that registry. Nearly all
 * paths end in DefFrameProc, which needs the client window for its own MDI work.
 */
#include "gui/frames/FrameWindow.h"

#include "gui/frames/FramePlacement.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/String.h"
#include "kernel/process/ProcessComm.h"
#include "platform/ui/MdiClient.h"

namespace {

constexpr std::uintptr_t ClientId = 1;
// Windows numbers the MDI children upward from here, so menu command identifiers must stay clear
// of this range; the placeholder items take 1 to 3.
constexpr std::uint32_t FirstChildId = 1000;

ui::MenuId PlaceholderMenu(ui::Desktop &desktop) {
    const ui::MenuId menu = desktop.CreateMenu();
    const char *const texts[] = {"File", "Window", "Help"};
    for (std::uintptr_t id = 1; id <= 3; ++id)
        desktop.AppendMenu(menu, ui::MF_STRING, id, texts[id - 1]);
    return menu;
}

ui::LResult Default(ui::WindowId frame, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    return ui::DefFrameProc(frame, MdiClientWindow(), message, wParam, lParam);
}

} // namespace

std::string FrameTitle() {
    return std::string(ProgramName()) + " " + RealToString(VersionNumber(), 0, 2, 4).Text() + " " +
           ReleaseKindText();
}

ui::WindowId CreateProgramFrame(WindowRegistry &registry) {
    ui::Desktop &desktop = *Layer();
    const ui::MenuId menu = PlaceholderMenu(desktop);
    // Handed over before the frame exists, so the registry already knows the menu when creation
    // sends its first messages.
    registry.SetPlaceholderMenu(menu);
    const FramePlacement placement = ReadFramePlacement();
    // Both tests are strict, so the all-zero placement fails (0 < 0), as does a rectangle without
    // width or height. Edges 100, 50, 900, 650 pass and give a frame of 800 by 600.
    const bool usable = placement.left < placement.right && placement.top < placement.bottom;
    // Without a usable placement the frame is shown at once maximised: mapped first at the default
    // place, an X server would show it there for a moment.
    const std::uint32_t style = ui::WS_OVERLAPPEDWINDOW | ui::WS_CLIPCHILDREN | (usable ? ui::WS_VISIBLE : 0);
    const ui::WindowId frame =
        usable ? desktop.CreateWindow(FrameClass, FrameTitle(), style, placement.left, placement.top,
                                      placement.right - placement.left, placement.bottom - placement.top)
               : desktop.CreateWindow(FrameClass, FrameTitle(), style, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                                      ui::CW_USEDEFAULT, ui::CW_USEDEFAULT);
    if (!frame)
        return 0;
    desktop.SetMenu(frame, menu);
    if (!usable)
        desktop.ShowWindow(frame, ui::SW_SHOWMAXIMIZED);
    return frame;
}

ui::LResult FrameProc(ui::WindowId frame, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    if (message == ui::WM_CREATE) {
        const ui::ClientCreateStruct create{0, FirstChildId};
        // Made with no size of its own: DefFrameProc fits the client to the frame when WM_SIZE
        // arrives.
        SetMdiClientWindow(Layer()->CreateWindow(
            ClientClass, "", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPCHILDREN | ui::MDIS_ALLCHILDSTYLES, 0,
            0, 0, 0, frame, ClientId, &create));
        return 0;
    }
    // Messages also arrive while no manager or registry exists, and those get the default
    // handling.
    GuiManager *manager = GuiManager::Current();
    if (manager && manager->Registry())
        return manager->Registry()->FrameMessage(frame, message, wParam, lParam);
    return Default(frame, message, wParam, lParam);
}

ui::LResult HandleFrameMessage(WindowRegistry &registry, ui::WindowId frame, std::uint32_t message,
                               ui::WParam wParam, ui::LParam lParam) {
    switch (message) {
    case ui::WM_DESTROY:
        // From here on SaveFramePlacement finds no frame and returns, so the placement has to be
        // saved before the frame is destroyed.
        SetMainFrameWindow(0);
        return Default(frame, message, wParam, lParam);
    case ui::WM_SIZE: {
        // A layout that is already active is applied without being recorded again. The default
        // handling resizes the MDI client, so the children are placed after it, against the new
        // size.
        if (registry.IsLayoutActive()) {
            const ui::LResult result = Default(frame, message, wParam, lParam);
            registry.ApplyLayout();
            return result;
        }
        if (wParam == ui::SIZE_MINIMIZED) {
            registry.SetWasMinimised(true);
            return Default(frame, message, wParam, lParam);
        }
        // Minimising a maximised frame and bringing it back leaves the children alone: the
        // minimise sets the flag, and the maximised size that follows clears it and skips the
        // layout. Coming back to a normal size takes the full path below.
        if (wParam == ui::SIZE_MAXIMIZED && registry.WasMinimised()) {
            registry.SetWasMinimised(false);
            return Default(frame, message, wParam, lParam);
        }
        registry.SetWasMinimised(false);
        // Recorded before the default handling changes the client's size and applied after it;
        // recorded later, the fractions would be taken against the new size.
        registry.RecordLayout(true, true);
        const ui::LResult result = Default(frame, message, wParam, lParam);
        registry.ApplyLayout();
        return result;
    }
    case ui::WM_CLOSE:
        // A slave swallows the close, so its frame stays open.
        if (IsSlave())
            return 0;
        // If Exit returns, or there is no kernel or manager, the default handling destroys the
        // frame.
        if (Kernel *kernel = Kernel::Instance(); kernel && GuiManager::Current())
            kernel->Exit(0);
        return Default(frame, message, wParam, lParam);
    case ui::WM_ENTERSIZEMOVE:
        // Windows brackets a drag with this message and WM_EXITSIZEMOVE, so the deferral set here
        // must be lifted there, or painting would stay deferred after the drag.
        registry.SetDeferPaint(true);
        registry.RecordLayout(true, false);
        return Default(frame, message, wParam, lParam);
    case ui::WM_EXITSIZEMOVE:
        registry.SetDeferPaint(false);
        registry.RecordLayout(false, false);
        return Default(frame, message, wParam, lParam);
    default:
        return Default(frame, message, wParam, lParam);
    }
}
