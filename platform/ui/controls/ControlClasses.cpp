/*
 * Lists the built-in window classes in a single table.
 */
#include "platform/ui/controls/ControlClasses.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Static.h"

namespace ui {

// The table is built on the first call and shared afterwards, so the dialog's background colour is
// the one read at that moment. Only the list box asks for double-click messages.
const std::vector<WindowClass> &BuiltinControlClasses() {
    static const std::vector<WindowClass> classes = {
        {DialogClass, 0, DefDlgProc, SysColor(COLOR_BTNFACE)},
        {ButtonClass, 0, ButtonProc, std::nullopt},
        {StaticClass, 0, StaticProc, std::nullopt},
        {ScrollBarClass, 0, ScrollBarProc, std::nullopt},
        {EditClass, 0, EditProc, std::nullopt},
        {ListBoxClass, CS_DBLCLKS, ListBoxProc, std::nullopt},
    };
    return classes;
}

} // namespace ui
