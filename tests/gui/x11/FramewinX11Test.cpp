/*
 * Runs one "set framewin" line through the real command and window manager objects inside the test
 * process, then asks the X server where the frame ended up. The line goes from the fake terminal
 * through the console and input stack into the command, which the manager carries out.
 */
#include "graph/ScreenDevice.h"
#include "graph/devices/WindowDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/managers/AppGuiManager.h"
#include "kernel/app/AppWindows.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Display.h"
#include "platform/ui/X11Host.h"
#include "tests/Installed.h"
#include "tests/gui/x11/XGeometry.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

// The frame placed by "set framewin" has that geometry on the X server too.
TEST(FramewinX11, TheFrameGetsTheRequestedGeometryOnTheServer) {
    gdi::FontConfigSystem fonts;
    if (!ui::StartDisplay(fonts))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    // The user's store is pointed at a folder of this process, and the old root is put back at the
    // end.
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("gui-x11-store-" + std::to_string(getpid()));
    const std::string savedRoot = RegistryStore::User().Root();
    RegistryStore::User().SetRoot(store.string());
    {
        // The inner block destroys the window objects before StopDisplay ends the display they
        // use.
        WindowDevice device;
        ScreenDevice screen;
        screen.RegisterScreenDevice(device);
        SetScreenWindow(&screen);
        AppGuiManager manager;
        manager.Initialise(0, nullptr);
        ASSERT_NE(manager.Frame(), 0u);
        FakeTerminal terminal;
        Console console(&terminal);
        InputStack input(&console);
        Command command(&input);
        terminal.lines.emplace_back("set framewin size 0.5 0.5 position 0.25 0.25");
        command.ReadLine(String(">"));
        command.Skip();
        ASSERT_EQ(manager.SetCommand(command, input, console), ReadOk);
        ui::Desktop &desktop = *manager.Desktop();
        auto &host = static_cast<ui::X11Host &>(desktop.HostDevice());
        // On a 1024 by 768 screen the quarter position is 256, 192 and the half size 512 by 384.
        EXPECT_EQ(XGeometry(host.Connection(), desktop.HostOf(manager.Frame())),
                  (std::vector<int>{256, 192, 512, 384}));
        manager.Shutdown();
        // The global pointer refers to the local screen, so it has to be cleared before that
        // object goes out of scope.
        SetScreenWindow(nullptr);
        SetMainFrameWindow(0);
        SetMdiClientWindow(0);
    }
    ui::StopDisplay();
    RegistryStore::User().SetRoot(savedRoot);
    std::filesystem::remove_all(store);
}
