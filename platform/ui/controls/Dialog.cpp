/*
 * Runs a modal dialog from creation to its result, and turns keys into dialog commands on the way.
 * DialogBoxIndirectParam ties the window, through its DialogData, to a ModalRun on its own stack
 * and pumps messages until that run is marked as ended or the window is gone. Each message goes to
 * IsDialogMessage first, which may use it up as a focus move, a posted click or a WM_COMMAND; the
 * rest is translated and dispatched. EndDialog just writes into the run, so the loop notices it
 * after the current handler has returned.
 */
#include "platform/ui/controls/Dialog.h"

#include "platform/gdi/FontSystem.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

// The state of one modal run, on the stack of the run.
struct ModalRun {
    bool ended = false;
    LResult result = 0;
};

class DialogData : public ControlData {
public:
    DialogProc proc = nullptr;
    ModalRun *run = nullptr;
};

// Null when the window has no data or data of another type, for instance before
// DialogBoxIndirectParam has attached it, so callers test the answer.
DialogData *DataOf(Desktop &desktop, WindowId dialog) {
    return dynamic_cast<DialogData *>(desktop.Data(dialog));
}

// Climbs the parents from the window; the dialog counts as inside itself, and a window of 0 (no
// focus) is inside nothing.
bool IsInside(Desktop &desktop, WindowId window, WindowId dialog) {
    for (; window; window = desktop.Parent(window))
        if (window == dialog)
            return true;
    return false;
}

// The pixels of a dialog unit across and down.
gdi::Point BaseUnits(Desktop &desktop, const DialogTemplate &dialogTemplate) {
    const gdi::Font *font = nullptr;
    if (dialogTemplate.style & DS_SETFONT) {
        gdi::LogFont request;
        // The negative sign asks for a character height instead of a cell height. Points become
        // pixels at 96 to the inch, rounded down: 8 points give 8 * 96 / 72 = 10, so -10.
        request.height = -(dialogTemplate.pointSize * 96 / 72);
        request.face = dialogTemplate.face;
        font = desktop.Fonts().Create(request);
    }
    if (!font)
        font = desktop.Fonts().SystemFont(false);
    if (!font)
        return {4, 8};
    // At least 1 each way, so that a font reporting zero cannot shrink the dialog to nothing.
    return {std::max(1, font->Metric().averageCharWidth), std::max(1, font->Metric().height)};
}

void Command(Desktop &desktop, WindowId dialog, std::uintptr_t id) {
    desktop.SendMessage(dialog, WM_COMMAND, MakeWParam(std::uint32_t(id), BN_CLICKED),
                        LParam(GetDlgItem(desktop, dialog, id)));
}

// Passes the message along, so that the control can decide by the very key whether it wants it.
LResult DialogCode(Desktop &desktop, const Message &message) {
    return desktop.SendMessage(message.window, WM_GETDLGCODE, message.wParam, LParam(&message));
}

// Asks the children in their order and takes the first that calls itself the default; visibility
// and enabling play no part here.
std::uintptr_t DefaultButtonId(Desktop &desktop, WindowId dialog) {
    for (WindowId child : desktop.Children(dialog))
        if (desktop.SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return desktop.ChildId(child);
    return IDOK;
}

// The window's own visibility: while the dialog opens, the dialog itself is still hidden.
bool Usable(Desktop &desktop, WindowId window) {
    return (desktop.Style(window) & WS_VISIBLE) && desktop.IsWindowEnabled(window);
}

// Alt+letter, from whichever control has the focus: a button is clicked, a static text focuses the tab
// item after it.
bool Mnemonic(Desktop &desktop, WindowId dialog, WParam key) {
    // The key is a virtual-key code, which for a letter equals the upper-case character: 0x53
    // becomes 's' for the comparison.
    const char letter = char(std::tolower(int(key & 0xFF)));
    // The first usable match ends the search, so of two controls with the same letter the earlier
    // child answers.
    for (WindowId child : desktop.Children(dialog)) {
        if (!Usable(desktop, child) || MnemonicOf(desktop.Title(child)) != letter)
            continue;
        const LResult code = desktop.SendMessage(child, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_STATIC) {
            desktop.SetFocus(GetNextDlgTabItem(desktop, dialog, child, false));
        } else if (code & DLGC_BUTTON) {
            // As by mouse: the press focuses the button, and the click comes after what the control
            // that lost the focus set off (an edit reporting its last value), so the owner sees both
            // in that order.
            desktop.SetFocus(child);
            // DefDlgProc receives this and checks the button once more before clicking it.
            desktop.PostMessage(dialog, WM_DLGCLICK, WParam(child), 0);
        } else {
            desktop.SetFocus(child);
        }
        return true;
    }
    return false;
}

// The control that the key is addressed to can keep it through its dialog code: DLGC_WANTTAB keeps
// Tab, DLGC_WANTALLKEYS keeps Tab, Return and Escape. A kept key answers false and is dispatched
// as usual.
bool DialogKey(Desktop &desktop, WindowId dialog, const Message &message) {
    const LResult code = DialogCode(desktop, message);
    const WindowId focus = desktop.GetFocus();
    switch (message.wParam) {
    case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
            return false;
        if (const WindowId next =
                GetNextDlgTabItem(desktop, dialog, focus, desktop.GetKeyState(VK_SHIFT) & 0x8000))
            desktop.SetFocus(next);
        return true;
    case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS)
            return false;
        // The focused window's own id is used just when it is a push button inside the dialog. An
        // edit's code has neither button flag, so Return in an edit goes to the default button.
        const bool push =
            focus != dialog && IsInside(desktop, focus, dialog) &&
            (desktop.SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
        Command(desktop, dialog, push ? desktop.ChildId(focus) : DefaultButtonId(desktop, dialog));
        return true;
    }
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS)
            return false;
        Command(desktop, dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

// Destroys the dialog when its run ends, also by an exception.
class DialogGuard {
public:
    DialogGuard(Desktop &desktop, WindowId dialog, WindowId focus)
        : desktop_(desktop), dialog_(dialog), focus_(focus) {}
    ~DialogGuard() {
        // Cutting the link first makes EndDialog answer false while the window is torn down, and
        // leaves no pointer to a stack frame about to vanish. The data is already gone when the
        // dialog was destroyed during its run.
        if (DialogData *data = DataOf(desktop_, dialog_))
            data->run = nullptr;
        desktop_.DestroyWindow(dialog_);
        // The window that had the focus may have been destroyed while the dialog ran.
        if (desktop_.IsWindow(focus_))
            desktop_.SetFocus(focus_);
    }

private:
    Desktop &desktop_;
    WindowId dialog_;
    WindowId focus_;
};

} // namespace

LResult DefDlgProc(WindowId dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    if (DialogData *data = DataOf(desktop, dialog); data && data->proc)
        if (const LResult answer = data->proc(dialog, message, wParam, lParam))
            return answer;
    switch (message) {
    // Nothing is closed here: the dialog procedure gets the command and decides whether to call
    // EndDialog.
    case WM_CLOSE:
        Command(desktop, dialog, IDCANCEL);
        return 0;
    // The button is checked now and not when the click was posted, because the messages handled in
    // between may have hidden, disabled or destroyed it.
    case WM_DLGCLICK:
        // Posted messages go first, also those that they post in turn.
        if (desktop.HasPostedMessages())
            desktop.PostMessage(dialog, WM_DLGCLICK, wParam, 0);
        else if (const WindowId button = WindowId(wParam);
                 IsInside(desktop, button, dialog) && Usable(desktop, button))
            desktop.SendMessage(button, BM_CLICK, 0, 0);
        return 0;
    // The font is kept in the ControlData part of DialogData, so until that is attached the answer
    // is 0.
    case WM_SETFONT:
    case WM_GETFONT:
        if (!DataOf(desktop, dialog))
            return 0;
        return DefControlProc(dialog, message, wParam, lParam);
    default:
        return desktop.DefaultProc(dialog, message, wParam, lParam);
    }
}

LResult DialogBoxIndirectParam(Desktop &desktop, const DialogTemplate &dialogTemplate, WindowId owner,
                               DialogProc proc, LParam param) {
    const gdi::Point unit = BaseUnits(desktop, dialogTemplate);
    const std::string className = dialogTemplate.className.empty() ? DialogClass : dialogTemplate.className;
    // Created hidden whatever the template says, so that WM_INITDIALOG can fill it before it is
    // seen. Multiplying before dividing keeps precision: 100 units down with a base of 13 pixels
    // are 1300 / 8 = 162.
    const WindowId dialog =
        desktop.CreateWindow(className, dialogTemplate.title, (dialogTemplate.style | WS_POPUP) & ~WS_VISIBLE,
                             dialogTemplate.x * unit.x / 4, dialogTemplate.y * unit.y / 8,
                             dialogTemplate.cx * unit.x / 4, dialogTemplate.cy * unit.y / 8);
    if (!dialog)
        return -1;
    // Declared before the guard and so destroyed after it: the guard can still clear the pointer
    // to it.
    ModalRun run;
    auto data = std::make_unique<DialogData>();
    data->proc = proc;
    data->run = &run;
    desktop.SetData(dialog, std::move(data));
    // Disabling the owner takes the focus from it.
    DialogGuard guard(desktop, dialog, desktop.GetFocus());
    // Remembers whether this call did the disabling; an owner that was disabled before stays so
    // afterwards.
    const bool disabled = owner && desktop.IsWindowEnabled(owner);
    if (disabled)
        desktop.EnableWindow(owner, false);
    // The template has no items, so the dialog procedure makes the first one.
    if (desktop.SendMessage(dialog, WM_INITDIALOG, 0, param) && desktop.IsWindow(dialog))
        if (const WindowId first = GetNextDlgTabItem(desktop, dialog, 0, false))
            desktop.SetFocus(first);
    // The dialog procedure may have called EndDialog or destroyed the window during WM_INITDIALOG.
    // Then the dialog is never shown and the loop does not run.
    if (!run.ended && desktop.IsWindow(dialog)) {
        desktop.ShowWindow(dialog, SW_SHOW);
        // A focus set during initialisation is kept. Otherwise the dialog itself takes it, since
        // IsDialogMessage looks just at messages for windows inside the dialog.
        if (!IsInside(desktop, desktop.GetFocus(), dialog))
            desktop.SetFocus(dialog);
    }
    Message message;
    while (!run.ended && desktop.IsWindow(dialog)) {
        // A quit is meant for the loops outside as well, so it is posted again with its exit code.
        if (!desktop.GetMessage(message)) {
            desktop.PostQuitMessage(int(message.wParam));
            run.result = 0;
            break;
        }
        if (!IsDialogMessage(desktop, dialog, message)) {
            desktop.TranslateMessage(message);
            desktop.DispatchMessage(message);
        }
    }
    // Comes before the guard's destructor, so that the focus returns to a window that is enabled
    // again.
    if (disabled)
        desktop.EnableWindow(owner, true);
    return run.result;
}

bool EndDialog(WindowId dialog, LResult result) {
    Desktop *desktop = Desktop::Current();
    DialogData *data = desktop ? DataOf(*desktop, dialog) : nullptr;
    if (!data || !data->run)
        return false;
    // The window lives on until the loop has stopped; a second call before that replaces the
    // result.
    data->run->ended = true;
    data->run->result = result;
    return true;
}

WindowId GetDlgItem(Desktop &desktop, WindowId dialog, std::uintptr_t id) {
    for (WindowId child : desktop.Children(dialog))
        if (desktop.ChildId(child) == id)
            return child;
    return 0;
}

WindowId GetNextDlgTabItem(Desktop &desktop, WindowId dialog, WindowId control, bool previous) {
    // A window inside a control (the field of a labelled edit) counts as that control.
    while (control && desktop.Parent(control) && desktop.Parent(control) != dialog)
        control = desktop.Parent(control);
    std::vector<WindowId> children = desktop.Children(dialog);
    // Reversing the children turns the backward search into the same forward walk.
    if (previous)
        std::reverse(children.begin(), children.end());
    const auto at = std::find(children.begin(), children.end(), control);
    // A control that is not among the children starts at the last index, so the first step lands
    // on child 0: with 4 children, (3 + 1) % 4 = 0. Without children the subtraction wraps, but
    // the loop then makes no step and the answer is 0.
    const std::size_t start = at == children.end() ? children.size() - 1 : std::size_t(at - children.begin());
    for (std::size_t step = 1; step <= children.size(); ++step) {
        const WindowId child = children[(start + step) % children.size()];
        if (child != control && (desktop.Style(child) & WS_TABSTOP) && Usable(desktop, child))
            return child;
    }
    return at == children.end() ? 0 : control;
}

bool IsDialogMessage(Desktop &desktop, WindowId dialog, const Message &message) {
    if (!IsInside(desktop, message.window, dialog))
        return false;
    if (message.message == WM_KEYDOWN)
        return DialogKey(desktop, dialog, message);
    // A key pressed with Alt arrives as WM_SYSKEYDOWN; a letter that no child carries is left to
    // be dispatched.
    if (message.message == WM_SYSKEYDOWN)
        return Mnemonic(desktop, dialog, message.wParam);
    return false;
}

} // namespace ui
