#pragma once

#include "kernel/commands/CommandProcessor.h"
#include "kernel/core/String.h"

#include <cstdint>

class DeviceList;
class File;
class GraphicsDevice;
class GraphicsPane;
class GraphicsWindow;
class ViewBase;

// The device-manager part of the graphics: "set plot" chooses the hardcopy device of the hardcopy
// pane, "set output" names the hardcopy output file, and it makes the surfaces a view draws its
// parts on.
class HardcopyBase : public CommandProcessor {
public:
    // The device manager while one is initialised.
    static HardcopyBase *Manager();

    // "set plot" searches the devices of the list (the program's list when none is given).
    explicit HardcopyBase(DeviceList *devices = nullptr);
    ~HardcopyBase() override;

    void Initialise(int argc, char **argv) override;
    const char *Name() override { return "DeviceManager"; }
    int SetCommand(Command &command, InputStack &input, Console &console) override;
    void ListSettings(Console &console) override;

    // The screen window when a screen device exists, else none.
    virtual GraphicsWindow *ScreenWindow();
    // The window a view is shown in when it has none: here the screen window, or none.
    virtual GraphicsWindow *CreateViewWindow(ViewBase *view);
    // Each makes a new pane inside the parent; the view is not consulted here.
    virtual GraphicsPane *CreateCaptionSurface(ViewBase *view, GraphicsWindow *parent);
    virtual GraphicsPane *CreateTitleSurface(ViewBase *view, GraphicsWindow *parent);
    virtual GraphicsPane *CreatePlotSurface(ViewBase *view, GraphicsWindow *parent);

private:
    void SelectDevice(Command &command, Console &console);
    void SetOutput(Command &command, Console &console);

    DeviceList &devices_;
};

// The program-wide file the file devices write; its name is empty until "set output".
File &HardcopyOutputFile();
// Names the hardcopy output file as the user asked ("set output", a command's "file", a dialog): the
// name stays whatever device is chosen later.
void SetHardcopyOutput(const String &name, std::int32_t mode);
// Before a picture: an output file the user did not name gets the program's stem with the hardcopy
// device's extension, also when the program named it for another device before.
void NameHardcopyOutput();
// The hardcopy pane's device; none until one is chosen.
GraphicsDevice *HardcopyDevice();
// The default extension of the hardcopy device's files, without its dot ("plt"); empty without a
// device.
String HardcopyExtension();
// A file name read from the command, with the hardcopy device's default extension when it has none.
String HardcopyFileName(Command &command);
