/*
 * Forwards the program's window, queue, cursor and dialog calls to one installed layer, and gives
 * fixed neutral answers while there is none. Install only stores the pointer, without owning it,
 * and the calls look at it afresh, so a change takes effect at the next call. TickCount stands
 * apart and reads the system clock.
 */
#include "platform/win/WindowSystem.h"

#include <time.h>

namespace win {
namespace {
WindowSystem *installed = nullptr;

class EmptyQueue : public EventQueue {
public:
    bool Peek(Event &) override { return false; }
    bool Take(Event &) override { return false; }
    void Dispatch(const Event &) override {}
};

class AbsentCursor : public Cursor {
public:
    void Show() override {}
    void Hide() override {}
    void SetShape(CursorShape) override {}
    void SetPos(gdi::Point) override {}
    gdi::Point GetPos() override { return {}; }
};
} // namespace

void Install(WindowSystem *system) { installed = system; }

WindowSystem *Installed() { return installed; }

NativeWindow *Desktop() { return installed ? installed->Desktop() : nullptr; }

EventQueue &Events() {
    // Static, so the reference handed out stays valid after the call.
    static EmptyQueue empty;
    return installed ? installed->Events() : empty;
}

Cursor &MouseCursor() {
    static AbsentCursor absent;
    return installed ? installed->MouseCursor() : absent;
}

int MessageBox(const char *text, const char *caption, unsigned style) {
    return installed ? installed->MessageBox(text, caption, style) : 0;
}

int PrintDialog(NativeWindow *owner) { return installed ? installed->PrintDialog(owner) : PrintDialogNone; }

std::int32_t LastError() { return installed ? installed->LastError() : 0; }

std::uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast drops the high bits: 4294967296 ms reads as 0. The unsigned difference of two
    // readings survives one wrap.
    return std::uint32_t(std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000);
}

} // namespace win
