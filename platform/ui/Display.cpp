/*
 * Keeps the program's single X desktop. StartDisplay connects through OpenWithin, wraps the
 * connection in a host, installs that host's clipboard and stores the desktop in Program, which
 * StopDisplay empties again. A lost connection ends the process through ConnectionLost.
 */
#include "platform/ui/Display.h"

#include "platform/ui/X11Host.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace ui {
namespace {
constexpr auto OpenLimit = std::chrono::seconds(2);

std::unique_ptr<Desktop> &Program() {
    static std::unique_ptr<Desktop> desktop;
    return desktop;
}

void (*connectionLost)() = nullptr;

// Ends with _Exit, which runs no static destructors, so the desktop held in Program is not torn
// down over a dead connection.
int ConnectionLost(Display *) {
    if (connectionLost)
        connectionLost();
    std::fputs("*** The connection to the display was lost\n", stderr);
    std::_Exit(1);
}

// XOpenDisplay can block for long on a server that does not answer, so it runs on a thread of its
// own; after the limit the attempt is abandoned and a late connection is closed by that thread.
Display *OpenWithin(const char *name) {
    struct Attempt {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        Display *display = nullptr;
    };
    // Shared by the waiter and the detached thread, because either may be the last to use it.
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, name = std::string(name)] {
        Display *display = XOpenDisplay(name.c_str());
        // Both sides decide under this mutex, so a connection is either handed over or closed
        // here, not both.
        std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned) {
            if (display)
                XCloseDisplay(display);
            return;
        }
        attempt->display = display;
        attempt->finished = true;
        attempt->done.notify_all();
    }).detach();
    std::unique_lock lock(attempt->mutex);
    // The predicate covers spurious wakeups and a thread that finished before the wait began.
    if (!attempt->done.wait_for(lock, OpenLimit, [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        return nullptr;
    }
    return attempt->display;
}
} // namespace

bool StartDisplay(gdi::FontSystem &fonts) {
    if (Program())
        return true;
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    Display *display = OpenWithin(name);
    if (!display)
        return false;
    XSetIOErrorHandler(ConnectionLost);
    auto host = std::make_unique<X11Host>(display);
    // Moving the unique_ptr below leaves the host at its address, so the installed pointer stays
    // valid.
    win::Clipboard::Install(&host->Clipboard());
    Program() = std::make_unique<Desktop>(std::move(host), fonts);
    return true;
}

Desktop *ProgramDesktop() { return Program().get(); }

void StopDisplay() {
    // The clipboard goes first because it came from the host that the reset destroys.
    if (Program())
        win::Clipboard::Install(nullptr);
    Program().reset();
}

void SetConnectionLostHandler(void (*handler)()) { connectionLost = handler; }

} // namespace ui
