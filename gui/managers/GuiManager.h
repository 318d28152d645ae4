#pragma once

#include "graph/style/Color.h"
#include "graph/style/Font.h"
#include "gui/managers/WindowManager.h"

// The GUI manager: brings the windowed interface up and down as a kernel module. Without a
// display it makes no window and every loop has nothing to do.
class GuiManager : public WindowManager {
public:
    using WindowManager::WindowManager;
    ~GuiManager() override;

    // The manager whose loops and windows are live: set by Start, cleared by Stop.
    static GuiManager *Current();

    // The system's window, window-text and workspace colours and font: white and the default font
    // until a manager starts.
    static const Color &WindowColor();
    static const Color &WindowTextColor();
    static const Color &WorkspaceColor();
    static const FontSpec &SystemFont();

    std::unique_ptr<WindowRegistry> NewRegistry() override;
    // Runs its body once.
    void Start() override;
    // Posts the quit and, when started, processes everything posted before it.
    void Stop() override;
};

// Takes the system colours and font into the values above.
void SetSystemLook();
