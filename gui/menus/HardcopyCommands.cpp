/*
 * Prepares the hardcopy output for the menus: the device in use decides through its file filter
 * whether a file is asked for, and choosing a device hands it to the hardcopy pane.
 */
#include "gui/menus/HardcopyCommands.h"

#include "graph/HardcopyBase.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/common/FileDialog.h"
#include "gui/managers/GuiManager.h"

namespace {
constexpr std::int32_t FileOutputMode = 2;
}

bool AskHardcopyFile() {
    GraphicsDevice *device = HardcopyDevice();
    const String filter = device ? device->FileFilter() : String();
    // No device also ends here, and true lets the caller go on. Past this point the device is
    // non-null.
    if (filter.IsEmpty())
        return true;
    FileDialogRequest &request = OutputFileRequest();
    request.filterList = filter;
    request.currentFilter = filter;
    GuiManager *manager = GuiManager::Current();
    if (!FileDialog::Run(device->Name() + " output file", request,
                         manager ? manager->ClientWindow() : nullptr))
        return false;
    // Reached only after acceptance, so cancelling keeps the previous output.
    SetHardcopyOutput(request.file, FileOutputMode);
    return true;
}

void SelectHardcopyDevice(GraphicsDevice *device) {
    if (GraphicsWindow *pane = HardcopyPane())
        pane->SetDevice(device);
}
