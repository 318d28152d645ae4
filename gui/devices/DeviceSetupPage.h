#pragma once

#include "gui/dialogs/DialogPage.h"

#include <vector>

class BitmapDevice;
class ClipboardDevice;
class GraphicsDevice;
class MetafileDevice;
class PostScriptDevice;
class PrinterDevice;

// The set-up page of one output device. A page works on a copy of the device's settings and gives it
// back only on OK.
class DeviceSetupPage : public DialogPage {
public:
    explicit DeviceSetupPage(GraphicsDevice &device);

    GraphicsDevice &Device() const { return device_; }
    // Titled after the device; true for OK. The pages wrap it in their copy-in and copy-back.
    virtual bool Run(::Window *owner);

private:
    GraphicsDevice &device_;
};

// The pages in registration order.
std::vector<DeviceSetupPage *> &DeviceSetupPageList();
// The first page registered for the device; none.
DeviceSetupPage *FindDeviceSetupPage(const GraphicsDevice *device);
// Runs the page of the hardcopy device, or tells the user that it has none.
void RunDeviceSetupDialog(::Window *owner);
// The program's pages, once, in the order PostScript, printer, clipboard, metafile, bitmap.
void RegisterDeviceSetupPages(PostScriptDevice &postScript, PrinterDevice &printer,
                              ClipboardDevice &clipboard, MetafileDevice &metafile, BitmapDevice &bitmap);
