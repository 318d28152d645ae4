/*
 * Shows a modal message box by running its own message loop. ShowMessageBox builds the state on
 * its stack, lays out the box, links the state to the window and then pumps messages until the
 * window procedure has stored a nonzero answer in it. The procedure only records the choice;
 * creating and destroying the window, and disabling and enabling the others, stay with
 * ShowMessageBox. An installed hook replaces all of this.
 */
#include "platform/ui/MessageBox.h"

#include "platform/gdi/ImageDC.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace ui {
namespace {
constexpr const char *ClassName = "UiMessageBox";
constexpr std::int32_t Margin = 12;
constexpr std::int32_t ButtonWidth = 75;
constexpr std::int32_t ButtonGap = 8;

// Held in a function so that it is constructed on first use, even when it is set during static
// initialisation.
MessageBoxHook &Hook() {
    static MessageBoxHook hook;
    return hook;
}

struct Button {
    const char *label;
    int answer;
    gdi::Rect rect;
};

// Lives on the stack of ShowMessageBox for as long as the box exists. An answer of 0 keeps the
// loop running, and an escapeAnswer of 0 therefore makes Escape and the close button do nothing.
struct BoxState {
    std::vector<std::string> lines;
    std::vector<Button> buttons;
    int escapeAnswer = 0;
    int answer = 0;
    std::int32_t lineHeight = 16;
};

// Only the low four bits choose the buttons. The first entry is the one Return picks.
std::vector<Button> ButtonsOf(unsigned flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{"OK", IDOK, {}}, {"Cancel", IDCANCEL, {}}};
    case MB_YESNOCANCEL:
        return {{"Yes", IDYES, {}}, {"No", IDNO, {}}, {"Cancel", IDCANCEL, {}}};
    case MB_YESNO:
        return {{"Yes", IDYES, {}}, {"No", IDNO, {}}};
    default:
        return {{"OK", IDOK, {}}};
    }
}

// Null until ShowMessageBox has set the user data, so messages sent while the window is being
// created go to the default processing.
BoxState *StateOf(WindowId box) { return reinterpret_cast<BoxState *>(Desktop::Current()->UserData(box)); }

void Paint(Desktop &desktop, WindowId box, BoxState &state) {
    PaintInfo info;
    gdi::DeviceContext *dc = desktop.BeginPaint(box, info);
    if (!dc)
        return;
    gdi::Rect client;
    desktop.GetClientRect(box, client);
    dc->FillRect(client, {false, SysColor(COLOR_BTNFACE)});
    dc->SetBkMode(gdi::BkMode::Transparent);
    dc->SetTextColor(SysColor(COLOR_BTNTEXT));
    for (std::size_t i = 0; i < state.lines.size(); ++i)
        dc->TextOut({Margin, Margin + std::int32_t(i) * state.lineHeight}, state.lines[i]);
    dc->SelectPen({false, 0, SysColor(COLOR_WINDOWFRAME)});
    dc->SetTextAlign(gdi::TextVertical::Top, gdi::TextHorizontal::Centre);
    for (const Button &button : state.buttons) {
        const gdi::Rect &r = button.rect;
        dc->FillRect(r, {false, SysColor(COLOR_BTNHIGHLIGHT)});
        // The rectangle's right and bottom lie just outside it, hence the minus 1: a button from
        // 12 to 87 has its outline at 12 and 86. The first corner is repeated to close the line.
        const gdi::Point corners[] = {{r.left, r.top},
                                      {r.right - 1, r.top},
                                      {r.right - 1, r.bottom - 1},
                                      {r.left, r.bottom - 1},
                                      {r.left, r.top}};
        dc->MoveTo(corners[0]);
        for (int i = 1; i < 5; ++i)
            dc->LineTo(corners[i]);
        dc->TextOut({(r.left + r.right) / 2, r.top + (r.bottom - r.top - state.lineHeight) / 2},
                    button.label);
    }
    desktop.EndPaint(box, info);
}

LResult BoxProc(WindowId box, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    BoxState *state = StateOf(box);
    if (!state)
        return desktop.DefaultProc(box, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(desktop, box, *state);
        return 0;
    case WM_LBUTTONUP: {
        const gdi::Point at = UnpackPoint(lParam);
        // The left and top edges belong to the button, the right and bottom do not. A click
        // between buttons leaves the answer at 0 and the box open.
        for (const Button &button : state->buttons)
            if (at.x >= button.rect.left && at.x < button.rect.right && at.y >= button.rect.top &&
                at.y < button.rect.bottom)
                state->answer = button.answer;
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            state->answer = state->buttons.front().answer;
        else if (wParam == VK_ESCAPE)
            state->answer = state->escapeAnswer;
        return 0;
    // Handled here rather than by default, so the close button gives an answer and the window is
    // destroyed in one place.
    case WM_CLOSE:
        state->answer = state->escapeAnswer;
        return 0;
    default:
        return desktop.DefaultProc(box, message, wParam, lParam);
    }
}

// Lays the box out; answers its client size.
gdi::Point Layout(Desktop &desktop, BoxState &state) {
    // The bitmap is never shown; it only gives a context with the desktop's fonts to measure text
    // before the window exists.
    gdi::Bitmap scratch(1, 1);
    gdi::ImageDC measure(scratch, desktop.Fonts());
    state.lineHeight = std::max(1, measure.Metrics().height);
    std::int32_t width = 0;
    for (const std::string &line : state.lines)
        width = std::max(width, measure.TextWidth(line));
    // The last button has no gap after it. Yes, No and Cancel take 3 * 83 - 8 = 241; with shorter
    // text the box is 265 wide and the row starts at 12. One line of height 16 puts the buttons at
    // 40, makes them 26 high and the client 78.
    const std::int32_t row = std::int32_t(state.buttons.size()) * (ButtonWidth + ButtonGap) - ButtonGap;
    width = std::max(width, row) + 2 * Margin;
    const std::int32_t top = Margin + std::int32_t(state.lines.size()) * state.lineHeight + Margin;
    const std::int32_t height = state.lineHeight + 10;
    std::int32_t left = (width - row) / 2;
    for (Button &button : state.buttons) {
        button.rect = {left, top, left + ButtonWidth, top + height};
        left += ButtonWidth + ButtonGap;
    }
    return {width, top + height + Margin};
}
} // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int ShowMessageBox(Desktop &desktop, WindowId owner, const std::string &text, const std::string &caption,
                   unsigned flags) {
    if (Hook())
        return Hook()(text, caption, flags);
    WindowClass boxClass;
    // The class stays registered with the desktop, so later boxes find it.
    if (!desktop.GetClassInfo(ClassName, boxClass))
        desktop.RegisterClass({ClassName, 0, BoxProc, std::nullopt});
    BoxState state;
    std::istringstream lines(text);
    // An empty line inside the text is kept, but a newline at the very end adds none. Empty text
    // gives no lines at all.
    for (std::string line; std::getline(lines, line);)
        state.lines.push_back(line);
    state.buttons = ButtonsOf(flags);
    const unsigned kind = flags & 0xF;
    // Yes and No without Cancel has no neutral choice, so Escape gets 0 and one of the buttons
    // must be used.
    state.escapeAnswer = (kind == MB_OKCANCEL || kind == MB_YESNOCANCEL) ? IDCANCEL
                         : kind == MB_YESNO                              ? 0
                                                                         : IDOK;
    const gdi::Point size = Layout(desktop, state);
    const gdi::Rect screen = desktop.DesktopRect();
    const WindowId box = desktop.CreateWindow(ClassName, caption, WS_POPUP | WS_CAPTION,
                                              (screen.right - screen.left - size.x) / 2,
                                              (screen.bottom - screen.top - size.y) / 2, size.x, size.y);
    if (!box)
        return 0;
    // The window holds a bare pointer to the local state, so it must be destroyed before this
    // function returns.
    desktop.SetUserData(box, reinterpret_cast<std::uintptr_t>(&state));
    // Collects just the windows that were enabled. One already disabled, such as by an outer
    // message box, is not enabled too early when this box ends.
    std::vector<WindowId> disabled;
    for (WindowId top : desktop.Children(0))
        if (top != box && desktop.IsWindowEnabled(top)) {
            desktop.EnableWindow(top, false);
            disabled.push_back(top);
        }
    const WindowId focus = desktop.GetFocus();
    desktop.ShowWindow(box, SW_SHOW);
    desktop.SetFocus(box);
    bool quit = false;
    int quitCode = 0;
    Message message;
    while (!state.answer) {
        // False means a quit was taken from the queue. Its code is kept to be posted again once
        // the box is gone; posted here it would have no loop to end but this one.
        if (!desktop.GetMessage(message)) {
            quit = true;
            quitCode = int(message.wParam);
            state.answer = state.escapeAnswer ? state.escapeAnswer : state.buttons.front().answer;
            break;
        }
        desktop.TranslateMessage(message);
        desktop.DispatchMessage(message);
    }
    desktop.DestroyWindow(box);
    for (WindowId top : disabled)
        desktop.EnableWindow(top, true);
    // The window that had the focus may have been destroyed while the box was open; the owner
    // takes it then.
    desktop.SetFocus(desktop.IsWindow(focus) ? focus : owner);
    if (quit)
        desktop.PostQuitMessage(quitCode);
    return state.answer;
}

} // namespace ui
