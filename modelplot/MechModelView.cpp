#include "modelplot/MechModelView.h"

#include "graph/items/PlotItemList.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "kernel/maths/Vector3D.h"
#include "kernel/system/Clock.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/GeneralBalls.h"
#include "model/cycle/ModelState.h"
#include "model/walls/OldWall.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

namespace {

constexpr double Far = 1e20;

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
        wall->Extent(wallLow, wallHigh);
        low = Vector3D::Min(low, wallLow);
        high = Vector3D::Max(high, wallHigh);
    }
}

} // namespace

ViewBase *MechModelView::Clone() { return new MechModelView(Owner()); }

std::unique_ptr<PlotWindow> MechModelView::NewPlotWindow() { return std::make_unique<Window3D>(this); }

bool MechModelView::HandleKey(int key) {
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
    caption->WriteLine(step ? FormatMessageArgs(StepText.Text(), IntToString(step).Text(), stamp.Text())
                            : stamp);
    caption->Separator(1);
    if (solid) {
        window->CaptionCamera();
        caption->Separator(1);
    }
    if (window && window->threeD && Items().AnyCuttingPlane()) {
        window->CaptionPlane();
        caption->Separator(1);
    }
}

std::int32_t MechModelView::StepNumber() { return ModelState::Instance().stepCount; }

void MechModelView::ComputeExtent(Box3f &extent) {
    Vector3D low(Far, Far, Far);
    Vector3D high(-Far, -Far, -Far);
    Merge(low, high, BallsExtent<Dim3>);
    Merge(low, high, AllWallsExtent);
    Merge(low, high, OldWallsExtent);
    Merge(low, high, GeneralBallsExtent<Dim3>);
    const double values[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
    for (int i = 0; i < 6; ++i)
        extent.v[i] = float(values[i]);
}
