#pragma once

#include "graph/ScreenDevice.h"
#include "graph/devices/WindowDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/windows/NativeWindow.h"
#include "kernel/app/AppWindows.h"
#include "kernel/console/Console.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/LiveWindowSystem.h"
#include "platform/ui/OffscreenHost.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The program's manager on an offscreen desktop of 1024 x 768, with the screen's window device, an
// empty user store and a console: the frame, its MDI client and the message loops as the program has
// them.
struct GuiFixture : ::testing::Test {
    std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("gui-store-" + std::to_string(getpid()));
    std::string savedRoot = RegistryStore::User().Root();
    gdi::FontConfigSystem fonts;
    ui::OffscreenHost *host = new ui::OffscreenHost;
    ui::Desktop desktop{std::unique_ptr<ui::Host>(host), fonts};
    ui::LiveWindowSystem live{desktop};
    WindowDevice device;
    ScreenDevice screen;
    // The console's terminal until a command window takes the console over.
    FakeTerminal textTerminal;
    Console console{&textTerminal};
    AppGuiManager manager{&console};

    GuiFixture() {
        std::filesystem::remove_all(store);
        RegistryStore::User().SetRoot(store.string());
        win::Install(&live);
        screen.RegisterScreenDevice(device);
        screen.SetDevice(&device);
        SetScreenWindow(&screen);
        manager.CreateWindows();
        manager.Start();
    }
    ~GuiFixture() override {
        manager.Stop();
        SetScreenWindow(nullptr);
        win::Install(nullptr);
        SetMainFrameWindow(0);
        SetMdiClientWindow(0);
        RegistryStore::User().SetRoot(savedRoot);
        std::filesystem::remove_all(store);
    }

    Window &Client() { return *manager.ClientWindow(); }
    static std::vector<int> Rect(const DeviceRect &r) { return {r.left, r.top, r.right, r.bottom}; }
    std::vector<int> ScreenRect(ui::WindowId window) {
        gdi::Rect r;
        desktop.GetWindowRect(window, r);
        return {r.left, r.top, r.right, r.bottom};
    }
};

// A native window that counts its deletions and records the events it handles.
class Probe : public NativeWindow {
public:
    explicit Probe(std::uint32_t style = StyleVisible, std::int32_t *deleted = nullptr)
        : NativeWindow(style, 0), deleted_(deleted) {}
    ~Probe() override {
        if (deleted_)
            ++*deleted_;
    }
    std::int32_t OnMessage(Event event) override {
        events.push_back(event.type);
        return NativeWindow::OnMessage(event);
    }
    std::vector<std::int32_t> events;

private:
    std::int32_t *deleted_;
};
