/*
 * Keeps one list of set-up pages, each bound to a device, and runs the page that belongs to the
 * current hardcopy device. The lookup compares device addresses, and the dialog runner shows a
 * message when no page matches. Registration has to come before the first dialog request, since
 * the list starts out empty.
 */
#include "gui/devices/DeviceSetupPage.h"

#include "graph/HardcopyBase.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/hardcopy/MetafileDevice.h"
#include "gui/common/SmallDialogs.h"
#include "gui/devices/BitmapSetupPage.h"
#include "gui/devices/PrintSetupPage.h"
#include "gui/devices/PrinterSizePage.h"
#include "gui/devices/SizeSetupPage.h"

DeviceSetupPage::DeviceSetupPage(GraphicsDevice &device) : DialogPage(String()), device_(device) {}

bool DeviceSetupPage::Run(::Window *owner) {
    SetTitle(String("Setup Device ") + device_.Name());
    // The modal run gives 1 for OK and 0 for Cancel or closing.
    return RunModal(owner) == 1;
}

std::vector<DeviceSetupPage *> &DeviceSetupPageList() {
    static std::vector<DeviceSetupPage *> list;
    return list;
}

DeviceSetupPage *FindDeviceSetupPage(const GraphicsDevice *device) {
    for (DeviceSetupPage *page : DeviceSetupPageList())
        if (&page->Device() == device)
            return page;
    return nullptr;
}

void RunDeviceSetupDialog(::Window *owner) {
    if (DeviceSetupPage *page = FindDeviceSetupPage(HardcopyDevice()))
        page->Run(owner);
    else
        ShowMessage(String("No setup dialog available for this device"), owner);
}

void RegisterDeviceSetupPages(PostScriptDevice &postScript, PrinterDevice &printer,
                              ClipboardDevice &clipboard, MetafileDevice &metafile, BitmapDevice &bitmap) {
    // The statics are constructed on the first call and live until the program ends, so the list
    // may hold plain pointers. A second call with other devices leaves the pages on the first
    // ones.
    static PrintSetupPage postScriptPage(postScript);
    static PrinterSizePage printerPage(printer);
    static SizeSetupPage clipboardPage(clipboard);
    static SizeSetupPage metafilePage(metafile);
    static BitmapSetupPage bitmapPage(bitmap);
    std::vector<DeviceSetupPage *> &list = DeviceSetupPageList();
    if (list.empty())
        list = {&postScriptPage, &printerPage, &clipboardPage, &metafilePage, &bitmapPage};
}
