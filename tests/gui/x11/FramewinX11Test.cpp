#include "gui/AppGuiManager.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/Display.h"
#include "platform/ui/X11Host.h"
#include "tests/kernel/FakeTerminal.h"

// Xlib after gtest: its macros (None) break gtest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

// The frame placed by "set framewin" has that geometry on the X server too.
TEST(FramewinX11, TheFrameGetsTheRequestedGeometryOnTheServer) {
    gdi::FontConfigSystem fonts;
    if (!ui::StartDisplay(fonts))
        GTEST_SKIP() << "no X display (Xvfb is not installed)";
    {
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
        Display *display = host.Connection();
        XSync(display, False);
        const Window window = Window(desktop.HostOf(manager.Frame()));
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        EXPECT_EQ((std::vector<int>{x, y, attributes.width, attributes.height}),
                  (std::vector<int>{256, 192, 512, 384}));
        manager.Shutdown();
    }
    ui::StopDisplay();
}
