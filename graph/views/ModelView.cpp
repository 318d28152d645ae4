/*
 * Draws a list of plot items inside the frames of a GraphicsView, or hands them to an attached
 * client, and draws again after commands while the view is animated. Show and Hardcopy lend the
 * view a console; the interruption checks read its keys and throw, and Redraw turns a
 * ViewKeyExcept into a true result while other exceptions go on to the caller. A change raises
 * redrawNeeded_, whereas a redraw asked for during a drawing only raises redrawRequested_, which
 * the running one looks at.
 */
#include "graph/views/ModelView.h"

#include "graph/ViewList1.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemList.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/surface/ProgramSurfaces.h"
#include "graph/views/PlotSender.h"
#include "graph/views/ViewKeyExcept.h"
#include "graph/window3d/Window3D.h"
#include "kernel/app/PlotClient.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"
#include "kernel/core/Scoped.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"

namespace {

const Keyword KwAnimate("animate", "Library View Command");
const Keyword KwOn("on", "Library View Command");
const Keyword KwOff("off", "Library View Command");
const GeneralMessage AnimateLabel("       Animate : ");

} // namespace

ModelView::ModelView(ViewList1 *owner) : GraphicsView(owner), items_(std::make_unique<PlotItemList>(this)) {}

// The items go first: their destructors ask the view for its client and number.
ModelView::~ModelView() { items_.reset(); }

ViewBase *ModelView::Clone() { return new ModelView(Owner()); }

// The qualified call goes past the virtual CopySettings, which would copy the plot items too.
void ModelView::CopyGraphicsSettings(ModelView &other) { GraphicsView::CopySettings(other); }

void ModelView::CopySettings(ViewBase &other) {
    ModelView &source = static_cast<ModelView &>(other);
    CopyGraphicsSettings(source);
    items_->CopyFrom(source.Items());
}

int ModelView::ParseOption(Command &command) {
    const int code = GraphicsView::ParseOption(command);
    if (code != ReadUnrecognized)
        return code;
    static const Message *const keywords[] = {&KwAnimate, nullptr};
    int which = 0;
    // The code is still ReadUnrecognized at this point, so a word other than the animate keyword
    // is answered as unrecognized and a derived view can go on trying.
    if (command.MatchKeywordList(keywords, &which) != ReadOk)
        return code;
    const bool on = command.Bool();
    // Repeating the present setting marks nothing, so it causes no redraw.
    if ((animate_ != 0) != on) {
        animate_ = on;
        MarkChanged();
    }
    return ReadOk;
}

void ModelView::List(Console &console) {
    GraphicsView::List(console);
    console << AnimateLabel << OnOffText(Animate()) << "\n";
}

void ModelView::WriteCommands(const String &prefix, const String &setWord, File &stream) {
    GraphicsView::WriteCommands(prefix, setWord, stream);
    WriteCommand(stream, prefix, setWord, KwAnimate.Text(), (Animate() ? KwOn : KwOff).Text());
}

bool &ModelView::AfterCommandFlag() {
    // One flag serves all views. It is returned by reference because the class's getter and setter
    // both work through this function.
    static bool redrawing = false;
    return redrawing;
}

void ModelView::Show(Console &console) {
    // The console is held only for this call. Once it has returned, CheckInterrupt finds none and
    // reads no keys.
    Scoped<Console *> remembered(console_, &console);
    GraphicsView::Show(console);
}

void ModelView::Hardcopy(Console &console, bool flag) {
    Scoped<Console *> remembered(console_, &console);
    GraphicsView::Hardcopy(console, flag);
}

void ModelView::CheckHardcopyKeys() {
    if (Window() != HardcopyPane())
        return;
    // ESC leaves Redraw as an exception and ends the whole hardcopy, while any other key is caught
    // there and ends just the picture. The caller must have made sure that console_ is set.
    if (console_->EscPressed())
        throw ESCInterrupt();
    if (console_->KeyPressed(Terminal::AnyKey))
        throw ViewKeyExcept();
}

void ModelView::DrawItems() {
    ViewList1 *list = Owner();
    // Sending needs both a sender on the owning list and an attached client. If either is missing,
    // or the view has no owner, the items are drawn here.
    if (list && list->Sender() && AttachedPlotClient())
        list->Sender()->SendView(*this, console_);
    else
        items_->DrawAll();
}

bool ModelView::Redraw() {
    // A nested call draws nothing and answers false. While a console is set, the next
    // CheckInterrupt of the outer drawing sees the request and throws, so the outer Redraw answers
    // true.
    if (drawing_) {
        redrawRequested_ = 1;
        return false;
    }
    drawing_ = 1;
    // Cleared before the drawing starts, so that a change made while it runs raises the flag again
    // and is not lost.
    redrawNeeded_ = 0;
    // The two flags are cleared however the drawing ends.
    struct Finish {
        ModelView &view;
        ~Finish() { view.drawing_ = view.redrawRequested_ = 0; }
    } finish{*this};
    try {
        if (console_)
            CheckHardcopyKeys();
        // The frames come before the step caption and the items because this call clears the
        // window.
        GraphicsView::Redraw();
        StepCaption();
        DrawItems();
    } catch (ViewKeyExcept &) {
        // Only this exception becomes a result. Others pass through, and Finish still resets the
        // flags on the way out.
        return true;
    }
    return false;
}

void ModelView::CheckInterrupt() {
    if (!console_)
        return;
    // On the hardcopy pane other keys are left alone here; CheckHardcopyKeys looks for them before
    // the picture begins.
    if (Window() == HardcopyPane()) {
        if (console_->EscPressed())
            throw ESCInterrupt();
    } else if (console_->KeyPressed(Terminal::AnyKey)) {
        throw ViewKeyExcept();
    }
    // A request left by a nested Redraw ends the drawing the same way as a key does.
    if (redrawRequested_)
        throw ViewKeyExcept();
}

void ModelView::StepCaption() {}

int ModelView::QuickPlot(Command &command, Console &console) {
    if (!command.HasMore())
        return ReadMissing;
    // The items are read into a separate list, so a line whose first word is no plot item leaves
    // the view's own items untouched.
    PlotItemList read(this);
    int code = read.AddFromCommand(command);
    if (code == ReadUnrecognized)
        return code;
    while ((code = read.AddFromCommand(command)) == ReadOk) {
    }
    // Once an item has been read, this code is no longer returned to the caller; it goes to
    // CheckParameters together with what is left of the line.
    if (code == ReadUnrecognized)
        command.CheckParameters(code);
    items_->CopyFrom(read);
    if (!IsSlave())
        Show(console);
    return ReadOk;
}

bool ModelView::AfterCommandRedraw() {
    GraphicsWindow *window = Window();
    if (!animate_ || !window || !window->Device() || !window->Device()->IsWindow() || !redrawNeeded_)
        return false;
    // Buffering goes on before the drawing, so the picture appears in one step with CopyToScreen.
    // After an interruption neither the copy nor the switch back happens, and the screen is not
    // given the partial picture.
    window->SetBuffered(true);
    const bool interrupted = Redraw();
    if (!interrupted) {
        window->CopyToScreen(nullptr);
        window->SetBuffered(false);
    }
    return interrupted;
}

void ModelView::Close() {
    // The items are closed while the view still has its window, which GraphicsView::Close then
    // gives up.
    items_->CloseAll();
    console_ = nullptr;
    GraphicsView::Close();
}

void ModelView::Save(File &stream) {
    GraphicsView::Save(stream);
    items_->Save(stream);
}

void ModelView::Restore(File &stream) {
    GraphicsView::Restore(stream);
    items_->Restore(stream);
}

void ModelView::Relink() { items_->RelinkAll(); }

void ModelView::ResetCamera() {
    if (Plot())
        Plot()->FullReset();
    // This raises the flag alone; unlike MarkChanged it does not go through the change notifier.
    SetRedrawNeeded();
}

// Casting a null pointer gives null, so callers need one test for both a missing plot window and
// one that is not three-dimensional.
Window3D *ModelView::PlotWindow3D() const { return dynamic_cast<Window3D *>(Plot()); }

void ModelView::SubscribeCuttingPlane(Listener &listener, std::int32_t datum) {
    if (Window3D *window = PlotWindow3D())
        window->cuttingPlane.Subscribe(listener, datum);
}

const Plane *ModelView::CuttingPlaneRecord() const {
    const Window3D *window = PlotWindow3D();
    return window ? &window->cuttingPlane.Get() : nullptr;
}

void ModelView::MarkChanged() {
    View::MarkChanged();
    // Set even when View::MarkChanged returned early because the notifier refused the change.
    redrawNeeded_ = 1;
}

void ModelView::MarkDepthStale() {}

int ModelView::MaxDimension() { return items_->MaxDimension(); }

Box3f ModelView::ModelExtent() {
    Box3f extent;
    ComputeExtent(extent);
    return extent;
}

void ModelView::PushStatus(const String &line) {
    // Caption() is virtual in this class, so a derived view can direct the status and caption
    // lines to another window.
    if (Caption())
        Caption()->PushLine(line);
}

void ModelView::PopStatus() {
    if (Caption())
        Caption()->PopLine();
}

void ModelView::WriteCaptionLine(const String &text) {
    if (Caption())
        Caption()->WriteLine(text);
}

void ModelView::WriteCaptionSecondColumn(const String &text) {
    if (Caption())
        Caption()->WriteSecondColumn(text);
}

GraphicsWindow *ModelView::PlotSurface() { return Plot() ? Plot()->Surface() : nullptr; }

void ModelView::WriteCaptionHeading(std::uint32_t deviceColor, const String &line) {
    if (!Caption())
        return;
    Caption()->SetOverrideColor(deviceColor);
    Caption()->WriteLine(line, true, false);
}

CaptionWindow *ModelView::Caption() { return GraphicsView::Caption(); }

bool ModelView::DepthStale() const { return true; }

PlotClient *ModelView::AttachedPlotClient() const { return PlotClient::Current(); }

std::int32_t ModelView::StepNumber() { return 0; }

void ModelView::ComputeExtent(Box3f &extent) { extent = Box3f{{0, 0, 0, 10, 10, 10}}; }
