/*
 * Builds the command window's menu and carries out its choices. OnPopup refills the File and Views
 * popups from the current view and device lists, giving entries ids computed from their positions.
 * OnCommand turns such an id back into a position and walks the same list again, so the lists must
 * keep their order between filling and choosing. Fixed items either post a command line through
 * the application's manager or run a dialog, and ids not claimed here go on to WindowMenu.
 */
#include "gui/menus/MainMenu.h"

#include "graph/HardcopyBase.h"
#include "graph/ModelViewList.h"
#include "graph/ViewList1.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/surface/ProgramSurfaces.h"
#include "graph/views/ModelView.h"
#include "graph/views/View.h"
#include "gui/common/AboutDialog.h"
#include "gui/common/FileDialog.h"
#include "gui/devices/DeviceSetupPage.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/menus/HardcopyCommands.h"
#include "gui/settings/OutputSettingsDialog.h"
#include "gui/settings/SystemSettingsDialog.h"
#include "gui/views/ViewNameDialog.h"
#include "kernel/app/Kernel.h"
#include "kernel/commands/Command.h"
#include "kernel/console/InputStack.h"
#include "kernel/file/File.h"
#include "kernel/system/Paths.h"

#include <cstring>

namespace {

// Ids from FirstViewPopup up to FirstPrintView belong to the view popups, those up to
// LastPrintView to the print list, and those from FirstDevice on to the devices. The ranges must
// stay apart, because OnCommand tells the entries apart by range alone.
enum : std::int32_t {
    FileItem = 100,
    NewItem = 101,
    CallItem = 102,
    SaveItem = 103,
    RestoreItem = 104,
    PrintViewItem = 105,
    OutputTypeItem = 106,
    PrintSetupItem = 107,
    ExitItem = 108,
    ViewsItem = 200,
    CreateViewItem = 201,
    HelpItem = 300,
    AboutItem = 301,
    SettingsItem = 400,
    SystemItem = 401,
    OutputItem = 402,
    FirstViewPopup = 0xC000,
    FirstPrintView = 0xCF00,
    LastPrintView = 0xCFFE,
    FirstDevice = 0xFE00,
};
// Fills the print range exactly: the last index, 254, gives 0xCFFE, which is LastPrintView.
constexpr std::int32_t MaxPrintViews = 255;
constexpr std::int32_t NumberedViews = 10;
// Ids reserved per view: the popup itself at offset 0 and its four commands at 1 to 4.
// FillViewsPopup and ViewCommand both depend on it.
constexpr std::int32_t ViewActions = 5;

// Characters that would split the name or end the line when the tokenizer reads it back.
bool NeedsQuotes(const String &name) {
    for (int i = 0; i < name.Length(); ++i)
        if (std::strchr(" ,=\n\r\t();'\"\\", name[i]))
            return true;
    return false;
}

::Window *ClientWindow() {
    GuiManager *manager = GuiManager::Current();
    return manager ? manager->ClientWindow() : nullptr;
}

// The line is dropped silently when the current manager is not an AppGuiManager.
void Post(const String &line) {
    if (auto *manager = dynamic_cast<AppGuiManager *>(GuiManager::Current()))
        manager->PostCommand(line, 0);
}

} // namespace

void MainMenu::Build() {
    AddItem(0, FileItem, String("~File"));
    AddItem(FileItem, NewItem, String("~New"));
    AddSeparator(FileItem);
    AddItem(FileItem, CallItem, String("~Call..."));
    AddSeparator(FileItem);
    AddItem(FileItem, SaveItem, String("~Save..."));
    AddItem(FileItem, RestoreItem, String("~Restore..."));
    AddSeparator(FileItem);
    AddItem(FileItem, PrintViewItem, String("~Print View"));
    AddItem(FileItem, OutputTypeItem, String("~Output Type"));
    AddItem(FileItem, PrintSetupItem, String("Print Se~tup..."));
    AddSeparator(FileItem);
    AddItem(FileItem, ExitItem, String("E~xit"));
    AddItem(0, SettingsItem, String("~Settings"));
    AddItem(SettingsItem, OutputItem, String("~Output..."));
    AddItem(SettingsItem, SystemItem, String("~System..."));
    if (views_) {
        AddItem(0, ViewsItem, String("~Views"));
        AddItem(ViewsItem, CreateViewItem, String("~Create..."));
        AddSeparator(ViewsItem);
    }
    WindowMenu::Build();
    AddItem(0, HelpItem, String("~Help"));
    AddItem(HelpItem, AboutItem, String("~About..."));
}

// The index counts from zero and the label from one: index 0 gives "~1 name", index 9 gives "~10
// name" and index 10 the bare name.
String MainMenu::Numbered(std::int32_t index, const String &text) {
    if (index >= NumberedViews)
        return text;
    return String("~") + IntToString(index + 1) + " " + text;
}

// Walks from the first view, and returns null without a view list or when the index lies past the
// end.
ViewBase *MainMenu::ViewAt(std::int32_t index) const {
    ViewBase *view = views_ ? views_->First() : nullptr;
    for (std::int32_t i = 0; view && i < index; ++i)
        view = views_->NextOf(view);
    return view;
}

namespace {
// A view that is not a View, or has no window, counts as not shown.
bool IsShown(ViewBase *view) {
    auto *shown = dynamic_cast<View *>(view);
    return shown && shown->Window();
}
} // namespace

void MainMenu::FillFilePopup() {
    // Emptied first, or each opening would append the entries again.
    ClearMenu(PrintViewItem);
    ClearMenu(OutputTypeItem);
    if (views_) {
        std::int32_t i = 0;
        // Views beyond the limit get no print entry, as their ids would leave the print range.
        for (ViewBase *view = views_->First(); view && i < MaxPrintViews; view = views_->NextOf(view), ++i) {
            AddItem(PrintViewItem, FirstPrintView + i, Numbered(i, view->Key().Text()));
            CheckItem(FirstPrintView + i, IsShown(view));
        }
    } else {
        EnableItem(PrintViewItem, false);
    }
    DeviceList &devices = DeviceList::Instance();
    GraphicsDevice *current = HardcopyDevice();
    for (std::uint32_t i = 0; i < devices.Count(); ++i) {
        const std::int32_t id = FirstDevice + std::int32_t(i);
        AddItem(OutputTypeItem, id,
                String("~") + IntToString(std::int32_t(i) + 1) + " " + devices.At(i)->Name());
        CheckItem(id, devices.At(i) == current);
    }
}

// Needs a view list, which OnPopup checks before calling.
void MainMenu::FillViewsPopup() {
    ClearMenu(ViewsItem);
    AddItem(ViewsItem, CreateViewItem, String("~Create..."));
    AddSeparator(ViewsItem);
    std::int32_t k = 0;
    for (ViewBase *view = views_->First(); view; view = views_->NextOf(view), ++k) {
        // The third view (k = 2) gets popup 0xC00A, and its "~Print" is 0xC00C.
        const std::int32_t popup = FirstViewPopup + ViewActions * k;
        AddItem(ViewsItem, popup, Numbered(k, view->Key().Text()));
        CheckItem(popup, IsShown(view));
        AddItem(popup, popup + 1, String("~Show"));
        AddItem(popup, popup + 2, String("~Print"));
        AddSeparator(popup);
        AddItem(popup, popup + 3, String("~Copy..."));
        AddSeparator(popup);
        AddItem(popup, popup + 4, String("~Remove"));
        // Copying needs a ModelViewList; CopyView makes the same cast.
        EnableItem(popup + 3, dynamic_cast<ModelViewList *>(views_) != nullptr);
        if (view == views_->Base())
            EnableItem(popup + 4, false);
    }
}

bool MainMenu::OnPopup(std::int32_t id) {
    if (id == FileItem) {
        FillFilePopup();
        return true;
    }
    if (id == ViewsItem && views_)
        FillViewsPopup();
    return false;
}

// Takes only the three consecutive ids from CallItem to RestoreItem, since the distance from
// CallItem indexes both tables: SaveItem gives 1, hence "Save File" and "save".
void MainMenu::FileCommand(std::int32_t id) {
    static const char *const titles[] = {"Call Data File", "Save File", "Restore File"};
    static const char *const words[] = {"call", "save", "restore"};
    const std::size_t which = std::size_t(id - CallItem);
    FileDialogRequest &request = id == CallItem ? CallFileRequest() : SaveFileRequest();
    // Save and restore share one request, so the direction is set on each use; otherwise the
    // previous choice would carry over.
    if (id != CallItem)
        request.open = id == RestoreItem;
    if (!FileDialog::Run(String(titles[which]), request, ClientWindow()))
        return;
    // The posted line holds only the bare file name, so the chosen directory has to become the
    // current one first.
    SetCurrentDirectory(request.directory);
    String directory, name;
    SplitPath(request.file, &directory, &name);
    // A name such as "my run.dat" is quoted, as the blank would otherwise split it into two words.
    Post(String(words[which]) + " " + (NeedsQuotes(name) ? QuoteString(name) : name));
}

// Cancelling the file question prints nothing. The caller must have a view list.
void MainMenu::PrintView(ViewBase &view) {
    if (AskHardcopyFile() && console_)
        views_->Hardcopy(view, *console_, true);
}

void MainMenu::CopyView(ViewBase &view) {
    auto *models = dynamic_cast<ModelViewList *>(views_);
    auto *source = dynamic_cast<ModelView *>(&view);
    ViewSettingsDialog &dialog = TheViewSettingsDialog();
    // The dialog opens only if both casts succeeded, and its key and settings are read only after
    // it was accepted.
    if (models && source && dialog.RunCopy(ClientWindow(), view))
        models->CopyView(*source, dialog.Key(), dialog.CopySettings(), dialog.CopyItems());
}

bool MainMenu::ViewCommand(std::int32_t id) {
    // Reverses the numbering of FillViewsPopup: 0xC00C is offset 12, and 12 / 5 = 2 picks the
    // third view while 12 % 5 = 2 picks print. An offset past the last view returns false.
    const std::int32_t offset = id - FirstViewPopup;
    ViewBase *view = ViewAt(offset / ViewActions);
    if (!view)
        return false;
    switch (offset % ViewActions) {
    case 1:
        if (auto *shown = dynamic_cast<View *>(view); shown && console_)
            shown->Show(*console_);
        break;
    case 2:
        PrintView(*view);
        break;
    case 3:
        CopyView(*view);
        break;
    case 4:
        views_->Delete(view->Key());
        break;
    // Offset 0 is the popup's own entry, which counts as handled but does nothing.
    default:
        break;
    }
    return true;
}

void MainMenu::RunSystemSettings() {
    SystemSettingsDialog dialog;
    dialog.Run(console_, nullptr);
}

void MainMenu::RunOutputSettings() {
    // The dialog needs the input stack, so without one the command does nothing.
    if (InputStack *input = InputStack::Instance()) {
        OutputSettingsDialog dialog;
        dialog.Run(console_, *input, nullptr);
    }
}

bool MainMenu::OnCommand(std::int32_t id) {
    switch (id) {
    case NewItem:
        Post(String("new"));
        return true;
    case CallItem:
    case SaveItem:
    case RestoreItem:
        FileCommand(id);
        return true;
    // These entries only carry submenus, so choosing them is consumed without action.
    case PrintViewItem:
    case OutputTypeItem:
        return true;
    case PrintSetupItem:
        RunDeviceSetupDialog(ClientWindow());
        return true;
    case AboutItem:
        TheAboutDialog().RunModal(ClientWindow());
        return true;
    case SystemItem:
        RunSystemSettings();
        return true;
    case OutputItem:
        RunOutputSettings();
        return true;
    case CreateViewItem:
        // The key is read only after the dialog was accepted.
        if (views_ && TheViewNameDialog().Run(ClientWindow(), views_))
            views_->CreateView(TheViewNameDialog().Key());
        return true;
    case ExitItem:
        Kernel::Instance()->Exit(0);
    default:
        break;
    }
    if (id >= FirstPrintView && id <= LastPrintView) {
        // An id whose view no longer exists is still consumed, but prints nothing.
        if (ViewBase *view = ViewAt(id - FirstPrintView))
            PrintView(*view);
        return true;
    }
    DeviceList &devices = DeviceList::Instance();
    if (id >= FirstDevice && id < FirstDevice + std::int32_t(devices.Count())) {
        SelectHardcopyDevice(devices.At(std::uint32_t(id - FirstDevice)));
        return false;
    }
    // The upper bound keeps print ids out of ViewCommand, which would take them for views far down
    // the list.
    if (views_ && id >= FirstViewPopup && id < FirstPrintView)
        return ViewCommand(id);
    return WindowMenu::OnCommand(id);
}

namespace {
// A function-local static is set up on first use, so a maker can be registered even while other
// files' globals are being initialised.
MainMenuMaker &Maker() {
    static MainMenuMaker maker = nullptr;
    return maker;
}
} // namespace

void SetMainMenuMaker(MainMenuMaker maker) { Maker() = maker; }

// A registered maker replaces the plain menu entirely; setting a null maker brings the plain one
// back.
MainMenu *NewMainMenu(Console *console, ViewList1 *views) {
    return Maker() ? Maker()(console, views) : new MainMenu(console, views);
}
