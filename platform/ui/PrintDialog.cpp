/*
 * Builds and runs the modal box that edits the default printer's entry of three comma-separated
 * fields. PrintProc drives it: on WM_INITDIALOG Populate creates the controls and fills them from
 * the stored entry, a command from the list lets Choose overwrite the three edits, and OK lets
 * Accept join them and store the result. The edits hold the working state, so nothing is stored
 * until Accept runs.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "platform/win/Printing.h"

#include <string>

namespace ui {
namespace {

constexpr std::int32_t Width = 360;
constexpr std::int32_t Height = 270;
constexpr std::int32_t ListHeight = 90;
// 12 + 90 + 10 = 112, so the field rows start at 112, 142 and 172. The last ends at 194, above the
// buttons at 270 - 60 = 210; a taller list needs a larger Height.
constexpr std::int32_t FieldsTop = 12 + ListHeight + 10;
// The order is that of the fields in the entry. One index picks the control, its label and the
// part of the entry, so these arrays must stay in step.
constexpr std::uintptr_t Fields[] = {PrinterNameEdit, PrinterDriverEdit, PrinterPortEdit};
constexpr const char *Labels[] = {"&Name:", "&Driver:", "&Port:"};

// CUPS's printers, the entry's own selected when it is one of them.
void ListPrinters(Desktop &desktop, WindowId dialog, const std::string &entry) {
    desktop.CreateWindow(StaticClass, "P&rinters:", WS_CHILD | WS_VISIBLE | SS_LEFT, 12, 15, 70, 18, dialog,
                         0);
    const WindowId list = desktop.CreateWindow(
        ListBoxClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 85, 12,
        Width - 97, ListHeight, dialog, PrinterList);
    for (const std::string &name : win::PrinterNames())
        desktop.SendMessage(list, LB_ADDSTRING, 0, LParam(name.c_str()));
    // An entry with another driver may have a name that equals a printer's, so the driver is
    // compared first and the list is then left without a selection.
    if (win::EntryField(entry, 1) == CupsDriver) {
        const std::string name = win::EntryField(entry, 0);
        // Starting the search at -1 makes it begin with the first item.
        desktop.SendMessage(
            list, LB_SETCURSEL,
            WParam(desktop.SendMessage(list, LB_FINDSTRINGEXACT, WParam(-1), LParam(name.c_str()))), 0);
    }
}

// The printer chosen in the list becomes the entry's CUPS printer.
void Choose(Desktop &desktop, WindowId dialog) {
    const WindowId list = GetDlgItem(desktop, dialog, PrinterList);
    const LResult index = desktop.SendMessage(list, LB_GETCURSEL, 0, 0);
    const LResult length = desktop.SendMessage(list, LB_GETTEXTLEN, WParam(index), 0);
    // A negative answer means no item is chosen; the edits then keep their text.
    if (index < 0 || length < 0)
        return;
    // One char more than the length, for the terminator that comes with the text. A name of 6
    // chars is read into 7 and then cut back to 6.
    std::string name(std::size_t(length) + 1, '\0');
    desktop.SendMessage(list, LB_GETTEXT, WParam(index), LParam(name.data()));
    name.resize(std::size_t(length));
    const std::string fields[] = {name, CupsDriver, ""};
    for (int i = 0; i < 3; ++i)
        SetWindowText(desktop, GetDlgItem(desktop, dialog, Fields[i]), fields[i]);
}

void Populate(Desktop &desktop, WindowId dialog) {
    std::string entry;
    win::DefaultDeviceEntry(entry);
    ListPrinters(desktop, dialog, entry);
    for (int i = 0; i < 3; ++i) {
        // The edits run from 85 to 85 + 263 = 348, which leaves the same margin of 12 on the right
        // as on the left.
        const std::int32_t top = FieldsTop + 30 * i;
        desktop.CreateWindow(StaticClass, Labels[i], WS_CHILD | WS_VISIBLE | SS_LEFT, 12, top + 3, 70, 18,
                             dialog, 0);
        desktop.CreateWindow(EditClass, win::EntryField(entry, i),
                             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 85, top,
                             Width - 97, 22, dialog, Fields[i]);
    }
    desktop.CreateWindow(ButtonClass, "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP,
                         Width - 190, Height - 60, 85, 24, dialog, IDOK);
    desktop.CreateWindow(ButtonClass, "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP,
                         Width - 95, Height - 60, 85, 24, dialog, IDCANCEL);
}

void Accept(Desktop &desktop, WindowId dialog) {
    std::string entry;
    // The comma goes before each field but the first, and an empty port still gets its own:
    // "Office", "cups" and "" become "Office,cups,".
    for (int i = 0; i < 3; ++i)
        entry += (i ? "," : "") + GetWindowText(desktop, GetDlgItem(desktop, dialog, Fields[i]));
    win::SetDefaultDeviceEntry(entry);
    EndDialog(dialog, IDOK);
}

LResult PrintProc(WindowId dialog, std::uint32_t message, WParam wParam, LParam) {
    // A window procedure is handed no desktop, so the current one is looked up.
    Desktop &desktop = *Desktop::Current();
    switch (message) {
    case WM_INITDIALOG: {
        const gdi::Rect screen = desktop.DesktopRect();
        // Adding left and right also centres on a desktop that doesn't start at 0. On 1024 by 768
        // the corner is (332, 249).
        desktop.MoveWindow(dialog, (screen.left + screen.right - Width) / 2,
                           (screen.top + screen.bottom - Height) / 2, Width, Height);
        // The controls must exist before the name field can take the focus. The 0 returned tells
        // the dialog code, by Win32 convention, that the focus has been set here.
        Populate(desktop, dialog);
        desktop.SetFocus(GetDlgItem(desktop, dialog, PrinterNameEdit));
        return 0;
    }
    case WM_COMMAND:
        if (LowWord(wParam) == PrinterList)
            Choose(desktop, dialog);
        else if (LowWord(wParam) == IDOK)
            Accept(desktop, dialog);
        else if (LowWord(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

} // namespace

int RunPrintDialog(Desktop &desktop, WindowId owner) {
    DialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialogTemplate.title = "Print Setup";
    // Whatever the dialog returns besides IDOK counts as a cancel, so callers have two answers to
    // handle.
    return DialogBoxIndirectParam(desktop, dialogTemplate, owner, PrintProc, 0) == IDOK ? IDOK : IDCANCEL;
}

} // namespace ui
