/*
 * Polls the window layer's event queue for keys and passes cursor and clock requests on to that
 * layer. KeyPending is more than a query: it empties the queue up to the first matching key-down,
 * so window handlers can run, and the program can end, inside the call.
 */
#include "graph/devices/InteractionObject.h"

#include "kernel/app/Kernel.h"
#include "platform/win/WindowSystem.h"

namespace {
// Codes without a case, such as 3, 4 and 6, give the arrow.
win::CursorShape ShapeOf(std::int32_t code) {
    switch (code) {
    case 1:
        return win::CursorShape::Cross;
    case 2:
        return win::CursorShape::SizeAll;
    case 5:
        return win::CursorShape::Wait;
    case 7:
        return win::CursorShape::SizeWE;
    case 8:
        return win::CursorShape::SizeNS;
    case 9:
        return win::CursorShape::SizeNWSE;
    case 10:
        return win::CursorShape::SizeNESW;
    case 11:
        return win::CursorShape::IBeam;
    default:
        return win::CursorShape::Arrow;
    }
}

// KeyDown is not listed, so a key-down that does not match the awaited key is dispatched, not
// discarded.
bool Dropped(win::EventKind kind) {
    switch (kind) {
    case win::EventKind::Char:
    case win::EventKind::LeftButtonDown:
    case win::EventKind::LeftButtonDoubleClick:
    case win::EventKind::RightButtonDown:
    case win::EventKind::RightButtonDoubleClick:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void EndProgram() {
    // Goes through the kernel when there is one; the direct shutdown serves when no kernel exists.
    if (Kernel *kernel = Kernel::Instance())
        kernel->Exit(0);
    ShutdownAndExit(0);
}
} // namespace

InteractionObject &InteractionObject::Instance() {
    // Constructed on the first call, so it does not depend on the initialisation order of other
    // globals.
    static InteractionObject instance;
    return instance;
}

void InteractionObject::GetEvent(InteractionEvent &event) { event.kind = EventKind; }

bool InteractionObject::KeyPending(std::uint32_t key) {
    win::EventQueue &queue = win::Events();
    win::Event event;
    // Peek leaves the event queued, and a match returns before Take. With a Char, another key's
    // KeyDown and the wanted KeyDown waiting, the first is discarded, the second dispatched and
    // the third stays for the caller to read.
    while (queue.Peek(event)) {
        if (event.kind == win::EventKind::KeyDown && (key == 0 || event.key == key))
            return true;
        queue.Take(event);
        if (event.kind == win::EventKind::Quit)
            EndProgram();
        if (!Dropped(event.kind))
            queue.Dispatch(event);
    }
    return false;
}

void InteractionObject::ShowCursor() { win::MouseCursor().Show(); }

void InteractionObject::HideCursor() { win::MouseCursor().Hide(); }

void InteractionObject::SetCursorShape(std::int32_t code) { win::MouseCursor().SetShape(ShapeOf(code)); }

void InteractionObject::SetCursorPos(DevicePoint point) { win::MouseCursor().SetPos({point.x, point.y}); }

DevicePoint InteractionObject::GetCursorPos() {
    const gdi::Point p = win::MouseCursor().GetPos();
    return {p.x, p.y};
}

// The 32-bit count wraps after about 49.7 days, so compare times by unsigned subtraction.
std::uint32_t InteractionObject::TickCount() { return win::TickCount(); }
