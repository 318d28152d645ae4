/*
 * Answers "set plot" and "set output" and holds the state behind them: the device on the hardcopy
 * pane and one program-wide output file. The free functions at the end read and change that same
 * state, so commands elsewhere name files by the same rules. A file name comes either from the
 * user or from the program, and NameHardcopyOutput replaces only the second kind. The create
 * functions supply plain panes that a derived manager can override.
 */
#include "graph/HardcopyBase.h"

#include "graph/ScreenDevice.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/surface/ProgramSurfaces.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <string>

namespace {
const Keyword PlotKeyword("plot", "");
const Keyword OutputKeyword("output", "Library Set Commands");
const GeneralMessage DeviceSetText("Hardcopy device set to %1");
const GeneralMessage OutputSetText("Hardcopy output directed to %1");
const ErrorMessage UnknownDeviceText("'%1' is not a recognized hardcopy device");
const GeneralMessage SelectionLabel("Hardcopy Selection: ");
const GeneralMessage OutputLabel("   Hardcopy Output: ");
const GeneralMessage NoneText("None");

HardcopyBase *manager = nullptr;

// The 1-based sub-keyword of the device that the token abbreviates; 0 for none.
int SubKeywordOf(GraphicsDevice &device, const String &token) {
    const Message *const *words = device.SubKeywords();
    for (int i = 0; words && words[i]; ++i)
        if (String(words[i]->Text()).CompareAbbrev(token) == 0)
            return i + 1;
    return 0;
}

// A device with an empty keyword is never chosen by its main word.
bool MainKeywordIs(GraphicsDevice &device, const String &token) {
    const String keyword = device.Keyword();
    return !keyword.IsEmpty() && keyword.CompareAbbrev(token) == 0;
}

// "PostScript,*.ps;*.psc" gives "ps".
String DefaultExtension(const String &filter) {
    std::string text = filter.Text();
    const std::size_t comma = text.find(',');
    text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    text = text.substr(0, text.find(';'));
    if (text.rfind("*.", 0) == 0)
        text = text.substr(2);
    return String(text.c_str());
}

// The name the program last gave the output file; letter case counts, as in file names.
std::string &ProgramsOutputName() {
    static std::string name;
    return name;
}
} // namespace

HardcopyBase *HardcopyBase::Manager() { return manager; }

// The list is held by reference, so it must outlive the manager.
HardcopyBase::HardcopyBase(DeviceList *devices) : devices_(devices ? *devices : DeviceList::Instance()) {}

HardcopyBase::~HardcopyBase() {
    // Another manager may have been initialised since, and its registration must survive.
    if (manager == this)
        manager = nullptr;
}

// The manager initialised last is the one Manager() returns.
void HardcopyBase::Initialise(int, char **) { manager = this; }

int HardcopyBase::SetCommand(Command &command, InputStack &, Console &console) {
    static const Message *const words[] = {&PlotKeyword, &OutputKeyword, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(words, &which))
        return code;
    if (which == 1)
        SelectDevice(command, console);
    else
        SetOutput(command, console);
    return ReadOk;
}

// Looks for the first device whose main keyword or sub-keyword fits the word, puts it on the pane
// and lets it read the rest of the command.
void HardcopyBase::SelectDevice(Command &command, Console &console) {
    if (!command.HasMore())
        throw MissingExcept(command.Position());
    const String token = command.Token();
    GraphicsWindow *pane = HardcopyPane();
    int subKeyword = 0;
    for (std::uint32_t i = 0; pane && i < devices_.Count(); ++i) {
        GraphicsDevice &device = *devices_.At(i);
        const bool main = MainKeywordIs(device, token);
        // A main keyword wins over the device's own sub-keywords and counts as sub-keyword 0.
        subKeyword = main ? 0 : SubKeywordOf(device, token);
        if (main || subKeyword) {
            command.Skip();
            pane->SetDevice(&device);
            break;
        }
    }
    // The device is read back from the pane. When nothing matched, the word has not been skipped,
    // so the device already there receives it as one of its own keywords. Only a pane without a
    // device, or no pane, makes the name an error.
    GraphicsDevice *device = HardcopyDevice();
    if (!device)
        throw TVRExcept(FormatMessageArgs(UnknownDeviceText.Text(), token.Text()));
    device->SelectSubKeyword(subKeyword);
    device->ParseKeywords(command, console, nullptr);
    console.WriteNoticeLine(FormatMessageArgs(DeviceSetText.Text(), device->Name().Text()).Text());
}

void HardcopyBase::SetOutput(Command &command, Console &console) {
    const String name = HardcopyFileName(command);
    // The write bit is added to whatever mode the command gives, since this file is for output.
    SetHardcopyOutput(name, std::int32_t(command.GetFileMode()) | File::ModeWrite);
    console.WriteNoticeLine(FormatMessageArgs(OutputSetText.Text(), name.Text()).Text());
}

void HardcopyBase::ListSettings(Console &console) {
    GraphicsDevice *device = HardcopyDevice();
    console << SelectionLabel.Text() << (device ? device->Name().Text() : NoneText.Text()) << '\n';
    console << OutputLabel.Text() << HardcopyOutputFile().Name().Text() << '\n';
}

GraphicsWindow *HardcopyBase::ScreenWindow() {
    ScreenDevice *screen = ::ScreenWindow();
    // A window with no registered device counts as no window, so callers need only test for null.
    return screen && screen->Available() ? screen : nullptr;
}

GraphicsWindow *HardcopyBase::CreateViewWindow(ViewBase *) { return ScreenWindow(); }

GraphicsPane *HardcopyBase::CreateCaptionSurface(ViewBase *, GraphicsWindow *parent) {
    return new GraphicsPane(parent);
}

GraphicsPane *HardcopyBase::CreateTitleSurface(ViewBase *, GraphicsWindow *parent) {
    return new GraphicsPane(parent);
}

GraphicsPane *HardcopyBase::CreatePlotSurface(ViewBase *, GraphicsWindow *parent) {
    return new GraphicsPane(parent);
}

File &HardcopyOutputFile() {
    static File file;
    return file;
}

void SetHardcopyOutput(const String &name, std::int32_t mode) {
    File &file = HardcopyOutputFile();
    file.SetName(name);
    file.SetMode(mode);
    // Forgetting the program's own name marks this one as the user's, and NameHardcopyOutput then
    // leaves it alone.
    ProgramsOutputName().clear();
}

void NameHardcopyOutput() {
    File &file = HardcopyOutputFile();
    // If the program named the file "run.ps" and the device now uses "plt", the two names are
    // equal and the file becomes "run.plt". A name the user gave differs from the remembered one
    // and is kept.
    if (!file.Name().IsEmpty() && ProgramsOutputName() != file.Name().Text())
        return;
    const String extension = HardcopyExtension();
    file.SetName(extension.IsEmpty() ? String(ProgramStem()) : String(ProgramStem()) + "." + extension);
    file.SetMode(File::ModeWrite);
    ProgramsOutputName() = file.Name().Text();
}

GraphicsDevice *HardcopyDevice() {
    GraphicsWindow *pane = HardcopyPane();
    return pane ? pane->Device() : nullptr;
}

String HardcopyExtension() {
    GraphicsDevice *device = HardcopyDevice();
    return device ? DefaultExtension(device->FileFilter()) : String();
}

String HardcopyFileName(Command &command) {
    // The device chosen at this moment decides the extension, so a later "set plot" does not alter
    // a name already read.
    const String extension = HardcopyExtension();
    String name = command.Filename(extension.Text());
    // Without a default extension the reader leaves a bare trailing dot, which names no other file
    // where these names come from; here it would.
    if (extension.IsEmpty() && name.Length() > 1 && name[name.Length() - 1] == '.')
        name = name.Substr(0, name.Length() - 1);
    return name;
}
