/*
 * Supplies the behaviour that controls share: a control's procedure hands unhandled messages to
 * DefControlProc, which deals with font, text and repainting and gives the rest to the desktop.
 * The helpers work by sending messages, so a control or parent that handles them itself decides
 * the outcome.
 */
#include "platform/ui/controls/ControlBase.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace ui {

LResult DefControlProc(WindowId control, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    switch (message) {
    case WM_SETFONT:
        // Only the pointer is kept, so the font must outlive its use by the control.
        StateOf<ControlData>(desktop, control).font = reinterpret_cast<const gdi::Font *>(wParam);
        if (lParam)
            desktop.InvalidateRect(control, nullptr, true);
        return 0;
    case WM_GETFONT: {
        // Looks without creating, so asking for the font leaves a window that has no state as it
        // was.
        auto *state = dynamic_cast<ControlData *>(desktop.Data(control));
        return state ? reinterpret_cast<LResult>(state->font) : 0;
    }
    case WM_SETTEXT: {
        // The text is stored first, so that the repaint shows the new one.
        const LResult done = desktop.DefaultProc(control, message, wParam, lParam);
        desktop.InvalidateRect(control, nullptr, true);
        return done;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        desktop.InvalidateRect(control, nullptr, true);
        return 0;
    default:
        return desktop.DefaultProc(control, message, wParam, lParam);
    }
}

void NotifyParent(WindowId control, std::uint32_t code) {
    Desktop &desktop = *Desktop::Current();
    // A click from child 5 arrives with wParam 5, as BN_CLICKED is 0. Without a parent nothing is
    // sent.
    if (const WindowId parent = desktop.Parent(control))
        desktop.SendMessage(parent, WM_COMMAND, MakeWParam(std::uint32_t(desktop.ChildId(control)), code),
                            LParam(control));
}

std::string GetWindowText(Desktop &desktop, WindowId window) {
    const LResult length = desktop.SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
    // One extra byte holds the terminating zero.
    std::vector<char> buffer(std::size_t(std::max<LResult>(length, 0)) + 1, '\0');
    const LResult got = desktop.SendMessage(window, WM_GETTEXT, buffer.size(), LParam(buffer.data()));
    return std::string(buffer.data(), std::size_t(std::clamp<LResult>(got, 0, length)));
}

bool SetWindowText(Desktop &desktop, WindowId window, const std::string &text) {
    return desktop.SendMessage(window, WM_SETTEXT, 0, LParam(text.c_str())) != 0;
}

char MnemonicOf(const std::string &text) {
    // Stops one short of the end, so a trailing "&" marks nothing. "A && &B" gives 'b', because
    // the pair is skipped whole.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

} // namespace ui
