/*
 * Connects the mechanical model to its plot view: it makes the plot window, routes keys, writes
 * the caption and works out the box the picture is fitted to. For that box the process merges the
 * extents of its own model parts, and the master also asks each client for its box over a remote
 * call. The margin is added last, to the merged result. The function that measures the model can
 * be replaced through SetModelBox, and both the master's and the clients' paths go through it.
 */
#include "modelplot/MechModelView.h"

#include "graph/items/PlotItemList.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/maths/Vector3D.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/Clock.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/GeneralBalls.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"
#include "modelplot/brick/BrickExtentOf.h"

#include <algorithm>
#include <vector>

namespace {

// An empty box has its low corner at +Far and its high corner at -Far. Any real point then
// replaces both, and merging an empty box changes nothing.
constexpr double Far = 1e20;
// Six 32-bit floats, the record that SendSlaveExtent writes and MergeClientBoxes reads. The two
// must change together.
constexpr int ExtentBytes = 24;
// Each side of the box grows by this part of the box's size.
constexpr float Margin = 0.05f;

const GeneralMessage StepText("Step %1  %2");

void Merge(Vector3D &low, Vector3D &high, void (*extent)(Vector3D &, Vector3D &)) {
    Vector3D partLow, partHigh;
    extent(partLow, partHigh);
    low = Vector3D::Min(low, partLow);
    high = Vector3D::Max(high, partHigh);
}

// Every wall counts, whether or not the cell space maps it; each answers its own box (an infinite
// one leaves it empty).
void AllWallsExtent(Vector3D &low, Vector3D &high) {
    low = Vector3D(Far, Far, Far);
    high = Vector3D(-Far, -Far, -Far);
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
        Vector3D wallLow(Far, Far, Far);
        Vector3D wallHigh(-Far, -Far, -Far);
        // The local box starts empty, so a wall that leaves it untouched has no effect on the
        // merge.
        wall->Extent(wallLow, wallHigh);
        low = Vector3D::Min(low, wallLow);
        high = Vector3D::Max(high, wallHigh);
    }
}

} // namespace

ViewBase *MechModelView::Clone() { return new MechModelView(Owner()); }

// The plane's model is seen flat, x across and y up, fitted to the model's box.
std::unique_ptr<PlotWindow> MechModelView::NewPlotWindow() {
    auto window = std::make_unique<Window3D>(this);
    if (Dimension() == 2)
        window->threeD = 0;
    return window;
}

bool MechModelView::HandleKey(int key) {
    // The base view has first claim on a key; the plot window sees just those it declines.
    if (ModelView::HandleKey(key))
        return true;
    Window3D *window = PlotWindow3D();
    return window && window->HandleKey(std::uint32_t(key));
}

void MechModelView::StepCaption() {
    CaptionWindow *caption = Caption();
    if (!caption || !caption->IsVisible())
        return;
    Window3D *window = PlotWindow3D();
    const bool solid = window && MaxDimension() > 1;
    if (solid)
        window->CaptionTitle();
    const String stamp = TimeStampText(CurrentTime());
    const std::int32_t step = StepNumber();
    // At step 0 the line holds the time stamp alone.
    caption->WriteLine(step ? FormatMessageArgs(StepText.Text(), IntToString(step).Text(), stamp.Text())
                            : stamp);
    caption->Separator(1);
    if (solid) {
        window->CaptionCamera();
        caption->Separator(1);
    }
    // The cutting plane is described only in a 3D window and when some item uses one.
    if (window && window->threeD && Items().AnyCuttingPlane()) {
        window->CaptionPlane();
        caption->Separator(1);
    }
}

std::int32_t MechModelView::StepNumber() { return ModelState::Instance().stepCount; }

bool MechModelView::Redraw() {
    // A redraw asked for while one runs only makes that one start again.
    if (Drawing())
        return ModelView::Redraw();
    const bool interrupted = ModelView::Redraw();
    // A nested request returns above, so this runs once the outer redraw has come back.
    ClearDepthStale();
    return interrupted;
}

namespace {

void SpaceModelBox(Vector3D &low, Vector3D &high) {
    low = Vector3D(Far, Far, Far);
    high = Vector3D(-Far, -Far, -Far);
    Merge(low, high, BallsExtent<Dim3>);
    Merge(low, high, OldWallsExtent);
    Merge(low, high, AllWallsExtent);
    Merge(low, high, GeneralBallsExtent<Dim3>);
    Merge(low, high, BrickExtentOf<Dim3>);
}

// Holds the current measuring function, set to SpaceModelBox on first use. It is per process, so a
// replacement must be set in the clients as well as in the master.
MechModelView::ModelBoxFunction &TheModelBox() {
    static MechModelView::ModelBoxFunction box = &SpaceModelBox;
    return box;
}

void ModelBox(Vector3D &low, Vector3D &high) { TheModelBox()(low, high); }

Box3f ToFloats(const Vector3D &low, const Vector3D &high) {
    Box3f box;
    // The low corner fills v[0] to v[2] and the high corner v[3] to v[5]. MergeBox and Widen rely
    // on this pairing of i with i + 3.
    const double values[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
    for (int i = 0; i < 6; ++i)
        box.v[i] = float(values[i]);
    return box;
}

void MergeBox(Box3f &box, const Box3f &other) {
    for (int i = 0; i < 3; ++i) {
        box.v[i] = std::min(box.v[i], other.v[i]);
        box.v[i + 3] = std::max(box.v[i + 3], other.v[i + 3]);
    }
}

// The box of each client, clients 1 to n-1 in order.
void MergeClientBoxes(Box3f &box) {
    // All clients are asked before the first reply is awaited, so they can measure at the same
    // time. With one process the loop does not run.
    MechModelView::ExtentCall().Send(AllClients);
    for (std::int32_t client = 1; client < ProcessCount(); ++client) {
        std::vector<std::uint8_t> bytes(ExtentBytes);
        CommReceiveBytes24(client, bytes.data());
        FieldReader in(bytes.data(), ExtentBytes);
        Box3f other;
        for (float &v : other.v)
            v = in.GetF32();
        MergeBox(box, other);
    }
}

void Widen(Box3f &box) {
    for (int i = 0; i < 3; ++i) {
        // The size is taken before either side moves, so both grow equally: 0 to 10 becomes -0.5
        // to 10.5. A side of zero size stays as it is.
        const float size = box.v[i + 3] - box.v[i];
        box.v[i] -= Margin * size;
        box.v[i + 3] += Margin * size;
    }
}

} // namespace

void MechModelView::SetModelBox(ModelBoxFunction box) { TheModelBox() = box; }

void MechModelView::ComputeExtent(Box3f &extent) {
    Vector3D low, high;
    ModelBox(low, high);
    Vector3D gridLow, gridHigh;
    // The fluid grid is added here and not in SendSlaveExtent, so it comes from the computing
    // process alone.
    if (const FluidModel *fluid = ModelState::Instance().fluidModel) {
        fluid->Extent(gridLow, gridHigh);
        low = Vector3D::Min(low, gridLow);
        high = Vector3D::Max(high, gridHigh);
    }
    extent = ToFloats(low, high);
    if (IsMaster())
        MergeClientBoxes(extent);
    // Clients send their boxes without a margin, so it is applied once, to the full size.
    Widen(extent);
}

// Runs in a client when ExtentCall is sent, and answers with its box in the order the master reads
// it.
void MechModelView::SendSlaveExtent(std::int32_t requester) {
    Vector3D low, high;
    ModelBox(low, high);
    FieldBuffer record;
    for (float v : ToFloats(low, high).v)
        record.PutF32(v);
    CommSend(requester, record.Data(), record.Size(), PacketType::Data, 0);
}

RemoteFunctionCall &MechModelView::ExtentCall() {
    static RemoteFunctionCall call(&MechModelView::SendSlaveExtent);
    return call;
}
