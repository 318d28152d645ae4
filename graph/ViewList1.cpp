/*
 * Keeps the program's views and carries out the "plot", "movie" and "print plot" commands on them.
 * The list starts with a base view that cannot be deleted or renamed, and current_ names the view
 * that commands use when they give no key. Hardcopies are drawn from a temporary copy of a view
 * into the program-wide output file. "movie step" fills slots that the cycle later plots from at a
 * fixed interval. Initialise or Reset must run before commands are read, and Relink must follow
 * Restore.
 */
#include "graph/ViewList1.h"

#include "graph/HardcopyBase.h"
#include "graph/ScreenDevice.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "graph/views/View.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/file/OpenOutputWithPrompt.h"
#include "kernel/process/ProcessComm.h"

#include <string>

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwPlot("plot", ViewCategory);
const Keyword KwMovie("movie", ViewCategory);
const Keyword KwShow("show", ViewCategory);
const Keyword KwHardcopy("hardcopy", ViewCategory);
const Keyword KwClose("close", ViewCategory);
const Keyword KwSet("set", ViewCategory);
const Keyword KwExport("export", ViewCategory);
const Keyword KwAviOpen("avi_open", ViewCategory);
const Keyword KwAviClose("avi_close", ViewCategory);
const Keyword KwCreate("create", ViewCategory);
const Keyword KwDestroy("destroy", ViewCategory);
const Keyword KwCurrent("current", ViewCategory);
const Keyword KwPrint("print", ViewCategory);
const Keyword KwQuit("quit", ViewCategory);
const Keyword KwRename("rename", ViewCategory);
const Keyword KwSnap("snap", ViewCategory);
const Keyword KwStep("step", ViewCategory);
const Keyword KwFile("file", ViewCategory);
const Keyword KwList("list", ViewCategory);
const Keyword KwView("view", ViewCategory);
const Keyword KwInformation("information", ViewCategory);

const ErrorMessage NotExistText("View %1 does not exist");
const ErrorMessage AlreadyExistsText("View %1 already exists");
const ErrorMessage CannotDestroyBaseText("Cannot destroy base view");
const ErrorMessage CannotRenameBaseText("Cannot rename base view");
const GeneralMessage NoScreenText("Screen device is not available");
const GeneralMessage PlotPromptText("Plot %1>");
const GeneralMessage BaseName("Base");
const GeneralMessage HardcopyViewName("HARDCOPY TEMPORARY VIEW");
const GeneralMessage ViewListingText("    View Listing (==> Indicated current View)\n    ------------\n");
const GeneralMessage CurrentMark("==> ");
const GeneralMessage ScreenDeviceLabel("    Screen Device: ");
const GeneralMessage HardcopyDeviceLabel("  Hardcopy Device: ");
const GeneralMessage NoneText("None");

// The first list constructed holds this place until it is destroyed; later lists do not replace
// it.
ViewList1 *programList = nullptr;

// The console as the stream a view writes its commands to.
class ConsoleStream : public File {
public:
    explicit ConsoleStream(Console &console) : console_(console) {}
    // Passes the bytes straight to the console, so a view's WriteCommands can serve console and
    // file alike.
    void Write(const void *data, int n) override { console_.write(static_cast<const char *>(data), n); }

private:
    Console &console_;
};

} // namespace

ViewAlreadyExistExcept::ViewAlreadyExistExcept(const ViewKey &key)
    : TVRExcept(FormatMessageArgs(AlreadyExistsText.Text(), key.Text().Text())) {}

ViewList1::ViewNotExistExcept::ViewNotExistExcept(const ViewKey &key)
    : TVRExcept(FormatMessageArgs(NotExistText.Text(), key.Text().Text())) {}

// Goes through the virtual NewView, so a derived list gets nodes of its own view type. The number
// passed in is not used.
ListNode *ViewList1::Views::CreateNode(std::int32_t) { return owner_.NewView(); }

// A temporary view that carries a copy of the settings of the view to draw; it is deleted, and the
// view that was current made current again, however the drawing ends.
class ViewList1::HardcopyView {
public:
    HardcopyView(ViewList1 &list, ViewBase &source)
        : list_(list), previous_(list.current_), key_(String(HardcopyViewName)) {
        // CreateView makes the temporary view current, which is why previous_ was taken in the
        // initialiser list before this call. The key has only a name, so the view also gets a free
        // number.
        view_ = &list.CreateView(key_);
        view_->CopySettings(source);
    }
    ~HardcopyView() {
        list_.Destroy(view_);
        // Destroy falls back to the base view when it removes the current one, so the earlier
        // current view is put back afterwards. That view must therefore not be destroyed while
        // this object lives.
        list_.current_ = previous_;
    }
    HardcopyView(const HardcopyView &) = delete;
    HardcopyView &operator=(const HardcopyView &) = delete;

    View &Temporary() { return static_cast<View &>(*view_); }

private:
    ViewList1 &list_;
    ViewBase *view_;
    ViewBase *previous_;
    ViewKey key_;
};

ViewList1 *ViewList1::Instance() { return programList; }

ViewList1::ViewList1() {
    if (!programList)
        programList = this;
}

ViewList1::~ViewList1() {
    if (programList == this)
        programList = nullptr;
}

ViewBase *ViewList1::NewView() { return new View(this); }

void ViewList1::SetPlotSender(std::unique_ptr<PlotSender> sender) { plotSender_ = std::move(sender); }

ViewBase *ViewList1::First() const {
    // IsNode tells a real view from the end of the list, so an empty list gives null here.
    return views_.Head()->IsNode() ? static_cast<ViewBase *>(views_.Head()) : nullptr;
}

ViewBase *ViewList1::NextOf(const ViewBase *view) const {
    ListNode *next = view->Next();
    return next->IsNode() ? static_cast<ViewBase *>(next) : nullptr;
}

// The hardcopy pane draws through the last device built as a default, else the first.
void ViewList1::Initialise(int, char **) {
    DeviceList &devices = DeviceList::Instance();
    // With default flags on devices 1 and 3 the loop ends with 3. Device 0 needs no flag, being
    // the choice when no later one has it.
    GraphicsDevice *chosen = devices.At(0);
    for (std::uint32_t i = 1; i < devices.Count(); ++i)
        if (devices.At(i)->DefaultFlag())
            chosen = devices.At(i);
    if (GraphicsWindow *pane = HardcopyPane(); pane && chosen)
        pane->SetDevice(chosen);
    // The base view is made last, after the pane has its device.
    Reset();
}

void ViewList1::Reset() {
    // The old views must go first, or the old base view would make CreateView refuse the same key.
    views_.Clear();
    current_ = base_ = nullptr;
    // CreateView also makes the base view current. The pointers were set to null above so that
    // they do not name removed views.
    base_ = &CreateView(ViewKey(0, String(BaseName)));
    // With the count at zero the old slots are no longer looked at, and "movie step" starts again
    // at the first one.
    autoPlotCount_ = 0;
    autoPlotOn_ = 0;
}

ViewBase *ViewList1::Find(const ViewKey &key) {
    for (ViewBase *view = First(); view; view = NextOf(view))
        if (view->Key().Matches(key))
            return view;
    return nullptr;
}

// Tells whether a view other than the excepted one already uses the key. A key with both parts
// clashes if either part is in use: 3 with the name Side is refused when one view has number 3 or
// another is called Side.
bool ViewList1::Taken(const ViewKey &key, const ViewBase *except) {
    for (ViewBase *view = First(); view; view = NextOf(view)) {
        // Rename passes the view being renamed, which may keep part of its own key.
        if (view == except)
            continue;
        if (key.HasNumber() && key.HasName()) {
            if (view->Key().Matches(ViewKey(key.Number())) || view->Key().Matches(ViewKey(key.Name())))
                return true;
        } else if (view->Key().Matches(key)) {
            return true;
        }
    }
    return false;
}

ViewBase &ViewList1::Existing(const ViewKey &key) {
    if (ViewBase *view = Find(key))
        return *view;
    throw ViewNotExistExcept(key);
}

// Makes a view under a key that must be free, puts it at the end of the list and makes it current.
ViewBase &ViewList1::CreateView(const ViewKey &key) {
    if (Taken(key, nullptr))
        throw ViewAlreadyExistExcept(key);
    ViewKey given = key;
    // A key with only a name gets its number before the new view joins the list, so the search
    // sees only the views already there.
    if (!given.HasNumber())
        given.SetNumber(NextFreeNumber());
    ViewBase *view = NewView();
    views_.Append(view);
    view->SetKey(given);
    current_ = view;
    return *view;
}

// Gives the lowest unused number from 1 up; 0 is the base view's. With views 0, 1, 2 and 4 the
// result is 3.
std::int32_t ViewList1::NextFreeNumber() {
    for (std::int32_t number = 1;; ++number) {
        bool used = false;
        for (ViewBase *view = First(); view && !used; view = NextOf(view))
            used = view->Key().Number() == number;
        if (!used)
            return number;
    }
}

// Existing throws for an unknown key before the assignment, so a failed command leaves the current
// view as it was.
void ViewList1::MakeCurrent(const ViewKey &key) { current_ = &Existing(key); }

void ViewList1::Destroy(ViewBase *view) {
    // The current pointer must leave the view before it is deleted. The base view is not protected
    // here; Delete makes that check.
    if (current_ == view)
        current_ = base_;
    delete views_.Remove(view);
}

void ViewList1::Delete(const ViewKey &key) {
    ViewBase &view = Existing(key);
    // The base view must stay because Destroy falls back to it.
    if (&view == base_)
        throw TVRExcept(CannotDestroyBaseText.Text());
    Destroy(&view);
}

// The key changes only after the old view is found, is not the base view and the new key is free,
// so a refused rename alters nothing.
void ViewList1::Rename(const ViewKey &oldKey, const ViewKey &newKey) {
    ViewBase &view = Existing(oldKey);
    if (&view == base_)
        throw TVRExcept(CannotRenameBaseText.Text());
    if (Taken(newKey, &view))
        throw ViewAlreadyExistExcept(newKey);
    view.SetKey(newKey);
}

// Reads an optional view key and falls back to the current view. In "plot hardcopy file a.ps" the
// word "file" is first tried as a key; if no view has it, the position is set back and
// ReadOutputFile finds the keyword.
ViewBase *ViewList1::ViewFromCommand(Command &command) {
    if (!command.HasMore())
        return current_;
    const int position = command.Position();
    if (ViewBase *view = Find(ViewKey::Parse(command)))
        return view;
    // The word is left for the next reader.
    command.SetPosition(position);
    return current_;
}

void ViewList1::Hardcopy(ViewBase &view, Console &console, bool flag) {
    // The temporary view lasts until the end of this function, so the drawing must be finished
    // when Hardcopy returns.
    HardcopyView hardcopy(*this, view);
    hardcopy.Temporary().Hardcopy(console, flag);
}

bool ViewList1::PlotsAtStep(std::int32_t step) const {
    // The interval is tested first to keep zero out of the remainder. With an interval of 10,
    // steps 0, 10 and 20 plot and step 15 does not.
    return autoPlotOn_ && autoPlotInterval_ > 0 && step % autoPlotInterval_ == 0;
}

void ViewList1::PlotAtStep(Console &console, std::int32_t step) {
    if (PlotsAtStep(step))
        PlotDuringCycle(console);
}

// A slot whose view is gone is skipped, with one warning.
void ViewList1::PlotDuringCycle(Console &console) {
    if (!autoPlotOn_)
        return;
    for (std::int32_t i = 0; i < autoPlotCount_; ++i) {
        AutoPlot &slot = autoPlots_[i];
        // Each slot brings its own file and mode. An empty name leaves the output unnamed, the
        // state in which NameHardcopyOutput supplies a name.
        SetHardcopyOutput(slot.fileName, slot.mode);
        if (IsSlave())
            continue;
        // A slot stores only a number, so a view renamed under the same number is still found.
        const ViewKey key(slot.view);
        if (ViewBase *view = Find(key)) {
            Hardcopy(*view, console, false);
        } else if (!slot.warned) {
            slot.warned = true;
            console.WriteWarningLine(FormatMessageArgs(NotExistText.Text(), key.Text().Text()).Text());
        }
    }
    // The last slot's file name must not carry over to a later plot.
    HardcopyOutputFile().SetName(String());
}

void ViewList1::ListViews(Console &console) {
    console << ViewListingText;
    // The current view's mark and the four spaces have the same width, which keeps the keys in one
    // column.
    for (ViewBase *view = First(); view; view = NextOf(view))
        console << (view == current_ ? CurrentMark.Text() : "    ") << view->Key().Text() << "\n";
}

void ViewList1::ListDevices(Console &console) {
    ScreenDevice *screen = ScreenWindow();
    // There may be no screen window, or one without a registered device; both print as "None".
    GraphicsDevice *screenDevice = screen ? screen->ScreenDeviceOf() : nullptr;
    console << ScreenDeviceLabel << (screenDevice ? screenDevice->Name() : String(NoneText)) << "\n";
    GraphicsDevice *hardcopy = HardcopyDevice();
    console << HardcopyDeviceLabel << (hardcopy ? hardcopy->Name() : String(NoneText)) << "\n";
    if (hardcopy)
        hardcopy->List(console);
}

int ViewList1::ProcessCommand(Command &command, InputStack &input, Console &console) {
    static const Message *const keywords[] = {&KwPlot, &KwMovie, nullptr};
    int position = 0;
    int which = 0;
    // Whatever the reason for the mismatch, the caller is told that the command is not this
    // list's.
    if (command.MatchKeywordList(keywords, &which, &position) != ReadOk)
        return ReadUnrecognized;
    command.SetPosition(position);
    const int code =
        which == 1 ? PlotCommand(command, input, console) : MovieCommand(command, input, console);
    // The code from a subcommand is handed to CheckParameters and not returned, so a recognised
    // command that gets past this line reports ReadOk.
    command.CheckParameters(code);
    return ReadOk;
}

void ViewList1::SetPlotMode(Command &command, bool on) {
    // While the mode is on, the command context supplies the word "plot" and a prompt with the
    // current view's key. The prompt is built once here, so it has to be set again when another
    // view becomes current.
    plotMode_ = on;
    if (on)
        command.SetContext(String(KwPlot),
                           FormatMessageArgs(PlotPromptText.Text(), current_->Key().Text().Text()));
    else
        command.SetContext(String(), String());
}

int ViewList1::PlotCommand(Command &command, InputStack &input, Console &console) {
    static const Message *const plot[] = {&KwPlot, nullptr};
    int repeated = 0;
    // In plot mode every line starts with the mode's "plot"; one the user typed as well is the same.
    if (plotMode_)
        command.MatchKeywordList(plot, &repeated);
    // A bare "plot" switches the mode on, and in plot mode a line with nothing more switches it
    // off.
    if (!command.HasMore()) {
        SetPlotMode(command, !plotMode_);
        return ReadOk;
    }
    // The tables are tried in this order, so a word that could fit both belongs to the first. What
    // fits neither goes to PlotItemCommand, which derived lists override.
    static const Message *const first[] = {&KwShow,   &KwHardcopy, &KwClose,    &KwSet,
                                           &KwExport, &KwAviOpen,  &KwAviClose, nullptr};
    static const Message *const second[] = {&KwCreate, &KwDestroy, &KwCurrent, &KwPrint,
                                            &KwQuit,   &KwRename,  nullptr};
    int which = 0;
    if (command.MatchKeywordList(first, &which) == ReadOk)
        return PlotFirstTable(which, command, input, console);
    if (command.MatchKeywordList(second, &which) == ReadOk)
        return PlotSecondTable(which, command, input, console);
    return PlotItemCommand(command, console);
}

int ViewList1::PlotFirstTable(int which, Command &command, InputStack &input, Console &console) {
    switch (which) {
    case 1:
        // A slave process does nothing here and leaves the rest of the line unread, yet the
        // command succeeds.
        if (IsSlave())
            break;
        if (HardcopyBase::Manager() && HardcopyBase::Manager()->ScreenWindow())
            static_cast<View *>(ViewFromCommand(command))->Show(console);
        else
            console.WriteWarningLine(NoScreenText.Text());
        break;
    case 2: {
        if (IsSlave())
            break;
        // The view key comes before the "file" clause on the line, so the two must be read in this
        // order.
        ViewBase *view = ViewFromCommand(command);
        ReadOutputFile(command);
        Hardcopy(*view, console, input.IsInteractive());
        break;
    }
    case 3:
        static_cast<View *>(ViewFromCommand(command))->Close();
        break;
    case 4: {
        int code;
        // Options are read one after another until the line ends, which counts as success; another
        // code is returned for the caller to check.
        while ((code = static_cast<View *>(current_)->ParseOption(command)) == ReadOk) {
        }
        return code == ReadMissing ? ReadOk : code;
    }
    case 5:
        Export(command, console);
        break;
    default:
        // Word 6 of the first table opens the movie file and word 7 closes it.
        Avi(command, console, which == 6);
        break;
    }
    return ReadOk;
}

int ViewList1::PlotSecondTable(int which, Command &command, InputStack &, Console &console) {
    switch (which) {
    case 1:
        CreateView(ViewKey::Parse(command));
        break;
    case 2:
        Delete(ViewKey::Parse(command));
        break;
    case 3:
        MakeCurrent(ViewKey::Parse(command));
        break;
    case 4:
        return PrintPlot(command, console);
    case 5:
        if (!plotMode_) {
            // Outside plot mode "quit" has no meaning here, so the word is put back before it is
            // reported as unrecognised.
            command.Back();
            return ReadUnrecognized;
        }
        SetPlotMode(command, false);
        return ReadOk;
    default: {
        // The old key is read in its own statement, so it is the first of the two on the line.
        const ViewKey oldKey = ViewKey::Parse(command);
        Rename(oldKey, ViewKey::Parse(command));
        break;
    }
    }
    // Create, destroy and current can each change the current view, so the prompt is built again
    // with its key.
    if (plotMode_ && which <= 3)
        SetPlotMode(command, true);
    return ReadOk;
}

// The plain list has no plot items, so it accepts none of these words.
int ViewList1::PlotItemCommand(Command &, Console &) { return ReadUnrecognized; }

// The refusal lets PrintPlot go on to its own keywords.
int ViewList1::PrintItems(Command &, Console &) { return ReadUnrecognized; }

void ViewList1::ReadOutputFile(Command &command) {
    static const Message *const keywords[] = {&KwFile, nullptr};
    int which = 0;
    // Without a "file" clause the output keeps the name and mode it had.
    if (command.MatchKeywordList(keywords, &which) != ReadOk)
        return;
    const String name = HardcopyFileName(command);
    SetHardcopyOutput(name, std::int32_t(command.GetFileMode()) | File::ModeWrite);
}

void ViewList1::Export(Command &command, Console &console) {
    View &view = *static_cast<View *>(ViewFromCommand(command));
    static const Message *const keywords[] = {&KwFile, nullptr};
    int which = 0;
    const String prefix = String(KwPlot) + " ";
    // Without "file" the commands are written to the console; with it they go to a local file, and
    // the hardcopy output is left untouched.
    if (command.MatchKeywordList(keywords, &which) != ReadOk) {
        ConsoleStream stream(console);
        view.WriteCommands(prefix, String(KwSet), stream);
        return;
    }
    File file;
    file.SetName(HardcopyFileName(command));
    file.SetMode(std::int32_t(command.GetFileMode()) | File::ModeWrite);
    OpenOutputWithPrompt(file, &console, true);
    view.WriteCommands(prefix, String(KwSet), file);
    file.Close();
}

void ViewList1::Avi(Command &command, Console &, bool open) {
    ReadOutputFile(command);
    // The pane works with the program-wide output, so that file needs its name before the movie is
    // opened or closed.
    NameHardcopyOutput();
    if (current_) {
        HardcopyView hardcopy(*this, *current_);
        if (GraphicsWindow *pane = HardcopyPane())
            open ? pane->AviOpen() : pane->AviClose();
    }
    // The movie's name is dropped so that the next picture does not take it over.
    HardcopyOutputFile().SetName(String());
}

int ViewList1::MovieCommand(Command &command, InputStack &input, Console &console) {
    static const Message *const keywords[] = {&KwHardcopy, &KwSnap,     &KwStep,
                                              &KwAviOpen,  &KwAviClose, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(keywords, &which))
        return code;
    switch (which) {
    // "hardcopy" and "snap" do the same thing. Unlike "plot hardcopy", they clear the output name
    // afterwards, so the next picture needs a new one.
    case 1:
    case 2: {
        if (IsSlave())
            break;
        ViewBase *view = ViewFromCommand(command);
        ReadOutputFile(command);
        Hardcopy(*view, console, input.IsInteractive());
        HardcopyOutputFile().SetName(String());
        break;
    }
    case 3:
        if (!IsSlave())
            MovieStep(command, console);
        break;
    default:
        // In this table word 4 opens and word 5 closes.
        Avi(command, console, which == 4);
        break;
    }
    return ReadOk;
}

// An interval that is not positive is refused before anything changes: the cycle divides by it.
void ViewList1::MovieStep(Command &command, Console &) {
    // The position is kept so that a refused interval is reported at the number itself, not at the
    // word after it.
    const int intervalAt = command.Position();
    const std::int32_t interval = command.Int();
    if (interval <= 0) {
        command.SetPosition(intervalAt);
        command.CheckParameters(ReadBadConversion);
    }
    // The view need not exist yet; PlotDuringCycle looks it up each time and warns if it is
    // missing.
    const std::int32_t view = command.Int();
    static const Message *const keywords[] = {&KwFile, nullptr};
    int which = 0;
    String fileName;
    std::int32_t mode = 0;
    // The file clause is read into local variables, so an exception while reading it leaves the
    // running schedule as it was.
    const bool withFile = command.MatchKeywordList(keywords, &which) == ReadOk;
    if (withFile) {
        fileName = HardcopyFileName(command);
        mode = std::int32_t(command.GetFileMode()) | File::ModeWrite;
    }
    // There is one interval for all slots, so the newest command also changes the pace of the
    // earlier ones.
    autoPlotInterval_ = interval;
    if (++autoPlotCount_ > AutoPlotSlots)
        autoPlotCount_ -= AutoPlotSlots;
    // The count starts at 1, so the first command after a reset fills element 0.
    AutoPlot &slot = autoPlots_[autoPlotCount_ - 1];
    slot.view = view;
    // A slot that is filled again may give its warning once more.
    slot.warned = false;
    if (withFile) {
        slot.fileName = fileName;
        slot.mode = mode;
    }
    autoPlotOn_ = 1;
}

int ViewList1::PrintCommand(Command &command, InputStack &, Console &console) {
    static const Message *const plot[] = {&KwPlot, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(plot, &which))
        return code;
    // "print plot" and "plot print" meet in the same function and accept the same words.
    return PrintPlot(command, console);
}

int ViewList1::PrintPlot(Command &command, Console &console) {
    int which = 0;
    // The item listing of a derived list is tried first; any result but success falls through to
    // the words below.
    if (PrintItems(command, console) == ReadOk)
        return ReadOk;
    static const Message *const keywords[] = {&KwList, &KwView, &KwInformation, nullptr};
    const int code = command.MatchKeywordList(keywords, &which);
    // A line that ends here lists the views, just as "list" does.
    if (code == ReadMissing || (code == ReadOk && which == 1)) {
        ListViews(console);
        return ReadOk;
    }
    if (code != ReadOk)
        return code;
    if (which == 2)
        ViewFromCommand(command)->List(console);
    else
        ListDevices(console);
    return ReadOk;
}

// Writes the views and then the current one as a position counted from 1. The third view gives 3,
// and 0 means that no view was current.
void ViewList1::Save(File &stream) {
    views_.Save(stream);
    std::int32_t index = 0;
    std::int32_t at = 0;
    for (ViewBase *view = First(); view; view = NextOf(view)) {
        ++at;
        if (view == current_)
            index = at;
    }
    stream.WriteI32(index);
}

void ViewList1::Restore(File &stream) {
    // The old pointers are dropped before the list is replaced, since they would name views that
    // are no longer in it.
    current_ = base_ = nullptr;
    views_.Restore(stream);
    // The position is only stored here; Relink turns it into a pointer once the views are linked.
    restoredCurrent_ = stream.ReadI32();
}

// The base view is the one saved with the key 0\Base, which every list's Reset makes first.
void ViewList1::Relink() {
    // The views are relinked before their keys are compared below.
    views_.RelinkAll();
    const ViewKey base(0, String(BaseName));
    base_ = nullptr;
    for (ViewBase *view = First(); view && !base_; view = NextOf(view))
        if (view->Key().Matches(base))
            base_ = view;
    // If no restored view has the base key, a new base view is made. CreateView appends it, so it
    // is taken out without being deleted and put at the front, where Reset would have placed it.
    if (!base_) {
        base_ = &CreateView(base);
        views_.Remove(base_);
        views_.Prepend(base_);
    }
    ListNode *current = restoredCurrent_ > 0 ? views_.At(std::uint32_t(restoredCurrent_)) : nullptr;
    // The base view becomes current when the saved position was 0 or leads to no view.
    current_ = current ? static_cast<ViewBase *>(current) : base_;
}
