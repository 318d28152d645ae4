/*
 * Builds the menu of a view window and carries out its commands. Build makes the fixed part, and
 * OnPopup refills the File, Items and Add popups when they open, because devices, plot items and
 * the kinds that can be added are looked up afresh. A chosen id comes back to OnCommand, which
 * tells by its range whether it is a fixed command, a hardcopy device, a slot of a plot item or an
 * entry of the Add menu. The filling and the decoding must therefore use the same id arithmetic.
 * Commands that need a model view do nothing for other views.
 */
#include "gui/views/ViewMenu.h"

#include "graph/HardcopyBase.h"
#include "graph/ViewList1.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemList.h"
#include "graph/views/ModelView.h"
#include "graph/views/ViewKeyExcept.h"
#include "graph/window3d/Window3D.h"
#include "gui/common/FileDialog.h"
#include "gui/devices/DeviceSetupPage.h"
#include "gui/items/PlotItemPage.h"
#include "gui/managers/GuiManager.h"
#include "gui/menus/CreateMenuList.h"
#include "gui/menus/HardcopyCommands.h"
#include "gui/views/CaptionDialog.h"
#include "gui/views/CuttingPlaneDialog.h"
#include "gui/views/ViewPaneWindow.h"
#include "gui/views/camera/CameraDialog.h"
#include "gui/views/camera/TargetDialog.h"
#include "kernel/file/File.h"
#include "kernel/file/OpenOutputWithPrompt.h"

namespace {

// The ranges must not overlap, as OnCommand tells ids apart by value. Add entries count up from
// 0xE001, plot items from 0xFE00 and devices from 0xFF00. At four ids an item, there is room for
// 64 plot items (256 / 4) before their ids reach those of the devices.
enum : std::int32_t {
    FileItem = 100,
    RegenerateItem = 101,
    PrintItem = 102,
    PrintTypeItem = 103,
    PrintSetupItem = 104,
    InformationItem = 105,
    CloseItem = 106,
    DestroyItem = 107,
    EditItem = 200,
    ClipboardItem = 201,
    CameraItem = 202,
    CuttingPlaneItem = 203,
    ResetItem = 204,
    ZoomItem = 205,
    ColorToggleItem = 206,
    ExportItem = 207,
    OptionsItem = 208,
    ItemsItem = 300,
    AddItemId = 301,
    ClearItem = 302,
    DummyItem = 0xE000,
    FirstPlotItem = 0xFE00,
    FirstDevice = 0xFF00,
};
// Ids taken by each plot item: the item itself, then Active, Modify and Remove, at offsets 0 to 3.
constexpr std::int32_t ItemSlots = 4;
// Items below this id get a digit accelerator: the first nine.
constexpr std::int32_t LastNumberedItem = 65060;

// Key codes of the accelerators.
constexpr std::int32_t KeyF9 = 0x10000078;
constexpr std::int32_t KeyCtrlIns = 0x1001002D;
// Takes a capital letter and gives its control code plus the Ctrl bit: 'P' is the 16th letter, so
// Ctrl('P') is 0x10010.
constexpr std::int32_t Ctrl(char letter) { return 0x10000 + (letter - 'A' + 1); }

// The tilde makes the number the accelerator: 2 and "Name" give "~2 Name".
String Numbered(std::int32_t n, const String &text) { return String("~") + IntToString(n) + " " + text; }

ModelView *ModelOf(View *view) { return dynamic_cast<ModelView *>(view); }

// Counts by asking for 1, 2, 3 and so on until one is not found, so it relies on numbers that
// start at 1 without gaps. An empty list gives 0.
std::uint32_t ItemCount(PlotItemList &items) {
    std::uint32_t n = 0;
    while (items.FindByNumber(n + 1))
        ++n;
    return n;
}

} // namespace

// The popups filled later get their first entries here too, so that they exist as popups before
// they are first opened.
void ViewMenu::Build() {
    AddItem(0, FileItem, String("~File"));
    AddItem(FileItem, RegenerateItem, String("~Regenerate"), KeyF9);
    AddSeparator(FileItem);
    AddItem(FileItem, PrintItem, String("~Print..."), Ctrl('P'));
    AddItem(FileItem, PrintTypeItem, String("Print ~Type"));
    AddItem(FileItem, PrintSetupItem, String("Print ~Setup..."));
    AddSeparator(FileItem);
    AddItem(FileItem, InformationItem, String("Display ~Information"));
    AddSeparator(FileItem);
    AddItem(FileItem, CloseItem, String("~Close"));
    AddItem(FileItem, DestroyItem, String("~Destroy"));
    AddItem(0, EditItem, String("~Edit"));
    AddItem(EditItem, ClipboardItem, String("~Copy to Clipboard"), KeyCtrlIns);
    AddSeparator(EditItem);
    AddItem(EditItem, CameraItem, String("C~amera..."), Ctrl('C'));
    AddItem(EditItem, CuttingPlaneItem, String("Cutting ~Plane..."), Ctrl('L'));
    AddItem(EditItem, ResetItem, String("~Reset"), Ctrl('R'));
    AddItem(EditItem, ZoomItem, String("~Zoom"), Ctrl('Z'));
    AddItem(EditItem, ColorToggleItem, String("Color To~ggle"), Ctrl('G'));
    AddItem(EditItem, ExportItem, String("~Export Settings..."));
    AddSeparator(EditItem);
    AddItem(EditItem, OptionsItem, String("Options..."), Ctrl('O'));
    AddItem(0, ItemsItem, String("~Items"));
    AddItem(ItemsItem, AddItemId, String("~Add"));
    // The placeholder gives Add a submenu to open; opening it calls FillAddPopup, which puts the
    // real entries in its place.
    AddItem(AddItemId, DummyItem, String("Dummy"));
    AddItem(ItemsItem, ClearItem, String("~Clear"));
    AddSeparator(ItemsItem);
    WindowMenu::Build();
}

void ViewMenu::FillFilePopup() {
    ViewList1 *list = view_->Owner();
    // A view can be destroyed when it belongs to a list and is not that list's base view.
    EnableItem(DestroyItem, list && list->Base() != view_);
    ClearMenu(PrintTypeItem);
    DeviceList &devices = DeviceList::Instance();
    GraphicsDevice *current = HardcopyDevice();
    for (std::uint32_t i = 0; i < devices.Count(); ++i) {
        // The device's index is coded in the id and OnCommand subtracts it again, so the list must
        // keep its order while the menu is open. The label counts from 1, the id from 0.
        const std::int32_t id = FirstDevice + std::int32_t(i);
        AddItem(PrintTypeItem, id, Numbered(std::int32_t(i) + 1, devices.At(i)->Name()));
        CheckItem(id, devices.At(i) == current);
    }
}

// Rebuilt from nothing at each opening, so items added, renamed or removed since the last time
// show correctly. A view that is not a model view keeps just the fixed entries.
void ViewMenu::FillItemsPopup() {
    ClearMenu(ItemsItem);
    AddItem(ItemsItem, AddItemId, String("~Add"));
    AddItem(AddItemId, DummyItem, String("Dummy"));
    AddItem(ItemsItem, ClearItem, String("~Clear"));
    AddSeparator(ItemsItem);
    ModelView *model = ModelOf(view_);
    if (!model)
        return;
    for (std::uint32_t n = 1; PlotItem *item = model->Items().FindByNumber(n); ++n) {
        // The third item gets 65024 + 4 * 2 = 65032, and its entries Active, Modify and Remove get
        // 65033, 65034 and 65035. PlotItemCommand undoes this sum.
        const std::int32_t b = FirstPlotItem + ItemSlots * std::int32_t(n - 1);
        // The ninth item has id 65056 and is numbered; the tenth has 65060 and shows its bare
        // name, since a single digit no longer serves.
        AddItem(ItemsItem, b, b < LastNumberedItem ? Numbered(std::int32_t(n), item->Name()) : item->Name());
        CheckItem(b, item->IsActive());
        AddItem(b, b + 1, String("~Active"));
        CheckItem(b + 1, item->IsActive());
        AddItem(b, b + 2, String("~Modify"));
        AddItem(b, b + 3, String("~Remove"));
    }
}

// A program whose kinds have no entry page keeps the placeholder, greyed.
void ViewMenu::FillAddPopup() {
    ClearMenu(AddItemId);
    CreateMenuList list;
    BuildCreateMenuList(list);
    // Must be reset before the entries are appended: the ids then start at DummyItem + 1, and
    // OnCommand uses the final value as the upper end of the range.
    lastAddId_ = DummyItem;
    AppendCreateEntries(AddItemId, list);
    if (list.Entries().empty()) {
        AddItem(AddItemId, DummyItem, String("Dummy"));
        EnableItem(DummyItem, false);
    }
}

// Numbers the entries in the order they are met, each submenu right after its heading. With A
// holding B and followed by C, the ids are 0xE001, 0xE002 and 0xE003. The counter is a member so
// that it runs on through the recursion.
void ViewMenu::AppendCreateEntries(std::int32_t parentId, const CreateMenuList &list) {
    for (const std::unique_ptr<CreateMenuEntry> &entry : list.Entries()) {
        const std::int32_t id = ++lastAddId_;
        AddItem(parentId, id, entry->label);
        // The type and flag are stored with the menu item because the list is local to
        // FillAddPopup and gone when the command arrives.
        SetItemTag(id, entry->typeId);
        SetItemValue(id, entry->flag);
        if (entry->children)
            AppendCreateEntries(id, *entry->children);
    }
}

// True means that the popup is one brought up to date here; others are left as they are.
bool ViewMenu::OnPopup(std::int32_t id) {
    switch (id) {
    case FileItem:
        FillFilePopup();
        return true;
    case EditItem:
        CheckItem(ColorToggleItem, view_->IsColor());
        return true;
    case ItemsItem:
        FillItemsPopup();
        return true;
    case AddItemId:
        FillAddPopup();
        return true;
    default:
        return false;
    }
}

// The file is asked for first, and a refusal there prints nothing. The owner and the console are
// both needed, as the list does the printing and the console is passed to it.
void ViewMenu::Print() {
    if (AskHardcopyFile() && view_->Owner() && view_->ShownConsole())
        view_->Owner()->Hardcopy(*view_, *view_->ShownConsole(), true);
}

// The drawing under way is stopped after the window went.
void ViewMenu::Close() {
    ModelView *model = ModelOf(view_);
    // Read before the close, since the model must not be used after it. The exception then unwinds
    // the drawing that was running when the command came in.
    const bool drawing = model && model->Drawing();
    view_->Close();
    if (drawing)
        throw ViewKeyExcept();
}

// Makes a hardcopy on the device whose keyword is "clipboard", by selecting it for the length of
// one call. Without such a device, an owner or a console, nothing happens and the selection stays.
void ViewMenu::CopyToClipboard() {
    DeviceList &devices = DeviceList::Instance();
    GraphicsDevice *clipboard = nullptr;
    for (std::uint32_t i = 0; i < devices.Count() && !clipboard; ++i)
        if (devices.At(i)->Keyword().Compare(String("clipboard")) == 0)
            clipboard = devices.At(i);
    if (!clipboard || !view_->Owner() || !view_->ShownConsole())
        return;
    // The user's device is put back on both ways out, normal and by exception; otherwise the next
    // Print would go to the clipboard.
    GraphicsDevice *previous = HardcopyDevice();
    SelectHardcopyDevice(clipboard);
    try {
        view_->Owner()->Hardcopy(*view_, *view_->ShownConsole(), false);
    } catch (...) {
        SelectHardcopyDevice(previous);
        throw;
    }
    SelectHardcopyDevice(previous);
}

void ViewMenu::Reset() {
    auto *model = ModelOf(view_);
    Window3D *window = model ? model->PlotWindow3D() : nullptr;
    if (!window)
        return;
    // A 3D view gets its camera reset, a 2D one has its target range set to zeros, as a flat plot
    // is framed by that range and not by the camera.
    if (window->threeD)
        window->ResetCamera();
    else
        window->targetRange.Set(0, 0, 0, 0);
    view_->MarkChanged();
}

void ViewMenu::EditCuttingPlane() {
    auto *model = ModelOf(view_);
    Window3D *window = model ? model->PlotWindow3D() : nullptr;
    if (!window)
        return;
    // A copy goes to the dialog, and the window gets it back just after OK, so Cancel leaves the
    // plane in use alone.
    Plane plane = window->cuttingPlane.Get();
    GuiManager *manager = GuiManager::Current();
    const String title = String("Cutting Plane for View ") + view_->Key().Text();
    if (TheCuttingPlaneDialog().Run(manager ? manager->ClientWindow() : nullptr, title, plane))
        window->cuttingPlane.Set(plane);
}

// The camera of a three-dimensional view, the target range of a two-dimensional one.
void ViewMenu::EditCamera() {
    ModelView *model = ModelOf(view_);
    Window3D *window = model ? model->PlotWindow3D() : nullptr;
    // A window that was found also proves that model is not null, so it can be dereferenced below.
    if (!window)
        return;
    GuiManager *manager = GuiManager::Current();
    ::Window *owner = manager ? manager->ClientWindow() : nullptr;
    if (window->threeD)
        TheCameraDialog().Run(owner, *model);
    else
        TheTargetDialog().Run(owner, *model);
}

void ViewMenu::ExportSettings() {
    // Held by reference, so that the file chosen in the dialog is the one read from the request
    // below.
    FileDialogRequest &request = ExportSettingsRequest();
    GuiManager *manager = GuiManager::Current();
    const String title = String("Export View ") + view_->Key().Text() + " Settings";
    if (!FileDialog::Run(title, request, manager ? manager->ClientWindow() : nullptr))
        return;
    File file;
    // The name and mode are set before the open, which works from them.
    file.SetName(request.file);
    file.SetMode(File::ModeWrite);
    OpenOutputWithPrompt(file, view_->ShownConsole(), true);
    // The settings are written as commands that begin with "plot ", so the file holds command
    // text.
    view_->WriteCommands(String("plot "), String("set"), file);
    file.Close();
}

// Carries out the items with fixed ids. True tells OnCommand that the id is dealt with, even when
// the view lacked what the command needs and nothing was done.
bool ViewMenu::FixedCommand(std::int32_t id) {
    switch (id) {
    case RegenerateItem:
        view_->Redraw();
        return true;
    case PrintItem:
        Print();
        return true;
    case PrintSetupItem:
        RunDeviceSetupDialog(GuiManager::Current() ? GuiManager::Current()->ClientWindow() : nullptr);
        return true;
    case InformationItem:
        if (view_->Owner() && view_->ShownConsole())
            view_->Owner()->ListSettings(*view_->ShownConsole());
        return true;
    case CloseItem:
        Close();
        return true;
    case DestroyItem:
        // Deleted through the list by its key; the view is not used again after this call.
        if (view_->Owner())
            view_->Owner()->Delete(view_->Key());
        return true;
    case ClipboardItem:
        CopyToClipboard();
        return true;
    case ResetItem:
        Reset();
        return true;
    case ZoomItem:
        // Zooming is done with the mouse in the plot's pane, so it starts just where the plot is
        // drawn on a PlotPaneWindow.
        if (auto *model = dynamic_cast<GraphicsView *>(view_); model && model->Plot())
            if (auto *pane = dynamic_cast<PlotPaneWindow *>(model->Plot()->Surface()))
                pane->StartZoom();
        return true;
    case ColorToggleItem:
        view_->SetColorMode(!view_->IsColor());
        view_->MarkChanged();
        return true;
    case ExportItem:
        ExportSettings();
        return true;
    case CameraItem:
        EditCamera();
        return true;
    case CuttingPlaneItem:
        EditCuttingPlane();
        return true;
    case OptionsItem:
        TheCaptionDialog().Run(GuiManager::Current() ? GuiManager::Current()->ClientWindow() : nullptr,
                               *view_);
        return true;
    case ClearItem:
        if (ModelView *model = ModelOf(view_)) {
            model->Items().Clear();
            view_->MarkChanged();
        }
        return true;
    // Headings of popups carry no action, but count as handled so that the search ends here.
    case FileItem:
    case PrintTypeItem:
    case EditItem:
    case ItemsItem:
    case AddItemId:
        return true;
    default:
        return false;
    }
}

// Undoes the ids of FillItemsPopup. For 65033, k is 9, so n = 9 / 4 + 1 = 3 and the slot is 9 % 4
// = 1: the Active entry of the third item. The upper bound follows the present count, so with
// three items k must be below 12 and other ids are left to the caller.
bool ViewMenu::PlotItemCommand(std::int32_t id) {
    ModelView *model = ModelOf(view_);
    const std::int32_t k = id - FirstPlotItem;
    if (!model || k < 0 || k >= ItemSlots * std::int32_t(ItemCount(model->Items())))
        return false;
    const std::int32_t n = k / ItemSlots + 1;
    switch (k % ItemSlots) {
    case 1:
        // Looked up again by number, as the menu keeps no pointer to the item.
        if (PlotItem *item = model->Items().FindByNumber(std::uint32_t(n)))
            item->SetActive(!item->IsActive());
        view_->MarkChanged();
        break;
    case 2:
        if (PlotItem *item = model->Items().FindByNumber(std::uint32_t(n)))
            RunPlotItemPage(GuiManager::Current() ? GuiManager::Current()->ClientWindow() : nullptr, *item);
        break;
    case 3:
        model->Items().Remove(n);
        view_->MarkChanged();
        break;
    // Slot 0 is the item's own heading, which does nothing but is still handled.
    default:
        break;
    }
    return true;
}

void ViewMenu::AddPlotItem(std::int32_t typeId, std::int32_t flag) {
    ModelView *model = ModelOf(view_);
    // An entry with type 0 has no page to look for and adds nothing.
    PlotItemPage *page = typeId != 0 ? FindPlotItemPage(typeId) : nullptr;
    if (!model || !page)
        return;
    // The new item is owned here until its page is accepted, so a Cancel or an exception destroys
    // it. On acceptance release hands the bare pointer over to the model's list.
    std::unique_ptr<PlotItem> item = page->CreateItem(model, flag);
    if (!item ||
        !page->Modify(GuiManager::Current() ? GuiManager::Current()->ClientWindow() : nullptr, *item))
        return;
    model->Items().Add(item.release());
    view_->MarkChanged();
}

// Tries the ranges in turn: fixed ids, devices, plot items, Add entries. What none of them takes
// goes to the base menu.
bool ViewMenu::OnCommand(std::int32_t id) {
    if (FixedCommand(id))
        return true;
    DeviceList &devices = DeviceList::Instance();
    if (id >= FirstDevice && id < FirstDevice + std::int32_t(devices.Count())) {
        // The id less FirstDevice is the index: 0xFF02 selects the device at index 2.
        SelectHardcopyDevice(devices.At(std::uint32_t(id - FirstDevice)));
        return true;
    }
    if (PlotItemCommand(id))
        return true;
    // The bounds are those of the last filling of the Add popup, so the tag and value read here
    // belong to an entry that was really made.
    if (id > DummyItem && id <= lastAddId_) {
        AddPlotItem(ItemTag(id), ItemValue(id));
        return true;
    }
    // The placeholder is accepted and ignored, so it does not reach the base menu.
    if (id == DummyItem)
        return true;
    return WindowMenu::OnCommand(id);
}
