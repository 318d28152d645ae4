#pragma once

#include "platform/ui/Desktop.h"

#include <string>

class WindowRegistry;

inline constexpr const char *OwnWindowClass = "TavrinClass";
inline constexpr const char *FrameClass = "Tavrin3Manager";
inline constexpr const char *ClientClass = "Tavrin3Client";

// The program's name, a blank, the version (2 decimals, width 4), a blank and the release kind.
std::string FrameTitle();

// Makes the placeholder menu and the frame at its stored placement (maximised without one); the
// frame's creation makes the MDI client.
ui::WindowId CreateProgramFrame(WindowRegistry &registry);

// The frame's class procedure.
ui::LResult FrameProc(ui::WindowId frame, std::uint32_t message, ui::WParam wParam, ui::LParam lParam);

// The frame's messages after the menus: closing, resizing with the children kept at their
// fractions, deferred painting while the frame is dragged.
ui::LResult HandleFrameMessage(WindowRegistry &registry, ui::WindowId frame, std::uint32_t message,
                               ui::WParam wParam, ui::LParam lParam);
