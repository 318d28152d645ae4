#pragma once

#include "platform/ui/Desktop.h"

// The layer's MDI client: a child window of a frame holding captioned child windows, one of them
// active, with the frame's menu bar switched for them and a window-list menu naming them.
namespace ui {

inline constexpr const char *MdiClientClass = "MDICLIENT";

// What the client is created with (the creation parameter).
struct ClientCreateStruct {
    MenuId windowMenu = 0;
    std::uint32_t firstChildId = 0;
};

// The class procedure, registered by every desktop under MdiClientClass.
LResult MdiClientProc(WindowId client, std::uint32_t message, WParam wParam, LParam lParam);

// A child of the client, activated when it is made visible. Its class procedure should pass what
// it does not handle to DefMdiChildProc.
WindowId CreateMdiWindow(Desktop &desktop, const std::string &className, const std::string &title,
                         std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, WindowId client);

// The default processing of an MDI child: closing, activation when shown, handing the activation
// on when it goes.
LResult DefMdiChildProc(WindowId child, std::uint32_t message, WParam wParam, LParam lParam);

// The default processing of the frame holding a client: the client fills the frame's client area,
// and the window-list items activate their child.
LResult DefFrameProc(WindowId frame, WindowId client, std::uint32_t message, WParam wParam, LParam lParam);

} // namespace ui
