/*
 * Two plot items draw whatever fluid model ModelState holds at the moment of use. The grid item
 * fills its own display list and marks itself changed at every draw until a build has drawn
 * something; after that it waits for its listener or another change. The velocity item supplies
 * the largest cell speed and the arrows to its vector base class.
 */
#include "modelplot/fluid/FluidPlotItems.h"

#include "fluid/FluidState.h"
#include "graph/display/FluidGridDrawing.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model/cycle/FluidDrawSinks.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "modelplot/ModelItemKeyword.h"

namespace {

const Keyword KwFluidCell("fluidcell", ModelItemCategory);
const Keyword KwFluidVelocity("fluidvelocity", ModelItemCategory);
const GeneralMessage FluidCellName("Fluid Cell");
const GeneralMessage FluidVelocityName("Fluid Velocity");
const GeneralMessage ScanningText("<< Scanning matrix fluid cell>>");

// Null while there is no fluid model, so each caller tests it before use.
FluidModel *CurrentFluid() { return ModelState::Instance().fluidModel; }

// Turns a callable into the sink that ForEachCellVelocity takes, so that DrawVectors can pass a
// lambda. Whatever the callable captures must outlive the walk.
template <class Draw> class Arrows : public FluidArrowSink {
public:
    explicit Arrows(Draw draw) : draw_(draw) {}
    void DrawArrow(const Vector3D &point, const Vector3D &vector) override { draw_(point, vector); }

private:
    Draw draw_;
};

} // namespace

FluidCellPlotItem::FluidCellPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype) {
    // A prototype sets no colour and registers no listener here.
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Black));
    SetChanged();
    AddFluidCellListener(ChangeListener(), 2);
}

String FluidCellPlotItem::Name() { return String(FluidCellName.Text()); }

std::unique_ptr<PlotItem> FluidCellPlotItem::CreateFromKeyword(Command &command, int *position,
                                                               ModelView *view) {
    return MatchesKeyword(KwFluidCell, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> FluidCellPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<FluidCellPlotItem>(view);
}

void FluidCellPlotItem::Draw() {
    if (pending_)
        Touch();
    DrawScaled();
}

void FluidCellPlotItem::BuildDisplayList() {
    // Cleared before the model is looked up, so that an earlier grid does not stay in the list
    // once the model is gone.
    OwnList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    FluidModel *fluid = CurrentFluid();
    if (!fluid)
        return;
    // Passed on by reference: unless the grid drawing sets it to false, pending_ stays as it is
    // and the next draw tries again.
    bool nothingDrawn = true;
    AddGrid(*fluid, nothingDrawn);
    if (!nothingDrawn)
        pending_ = 0;
}

void FluidCellPlotItem::AddGrid(FluidModel &fluid, bool &nothingDrawn) {
    FluidGridDrawing lines(OwnList(), Color(0), Color(1));
    fluid.DrawGrid(lines, nothingDrawn);
}

FluidVelocityPlotItem::FluidVelocityPlotItem(ModelView *view, bool prototype)
    : VectorPlotItem(view, prototype) {
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Black));
    AddFluidVelocityListener(ChangeListener(), 0);
}

String FluidVelocityPlotItem::Name() { return String(FluidVelocityName.Text()); }

std::unique_ptr<PlotItem> FluidVelocityPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                   ModelView *view) {
    return MatchesKeyword(KwFluidVelocity, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> FluidVelocityPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<FluidVelocityPlotItem>(view);
}

float FluidVelocityPlotItem::FindMaximum() {
    FluidModel *fluid = CurrentFluid();
    return fluid ? float(fluid->MaxCellSpeed()) : 0.0f;
}

void FluidVelocityPlotItem::DrawVectors() {
    FluidModel *fluid = CurrentFluid();
    if (!fluid)
        return;
    // The lambda goes through the virtual DrawCellArrow, so a derived item can change one cell's
    // arrow without repeating the walk.
    Arrows arrows([this](const Vector3D &point, const Vector3D &vector) { DrawCellArrow(point, vector); });
    fluid->ForEachCellVelocity(arrows);
}

void FluidVelocityPlotItem::DrawCellArrow(const Vector3D &centre, const Vector3D &velocity) {
    DrawArrow(centre, velocity);
}

// The vector items' arrows are not sent for the fluid.
std::int32_t FluidVelocityPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                                 std::int32_t itemNumber) {
    // The qualified call goes past the vector base class.
    return PlotItem::SendToClient(client, viewNumber, itemNumber);
}
