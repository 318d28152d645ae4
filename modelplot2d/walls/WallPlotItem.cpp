/*
 * Draws the plane's walls by rebuilding a display list: each wall that passes the item's filter
 * draws itself through a drawing object bound to that list and to the colour for the wall's
 * attribute. An item made for a view subscribes to wall changes when it is constructed. A plot
 * client gets a picture header with an empty vertex list.
 */
#include "modelplot2d/walls/WallPlotItem.h"

#include "graph/display/ModelDrawing2D.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/Message.h"
#include "model/walls/WallList.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot2d/PlotFilter2D.h"

namespace plot2d {

namespace {

const Keyword KwWall("wall", ModelItemCategory);
const GeneralMessage WallName("Wall");
const GeneralMessage ScanningText("<< Scanning Walls >>");

constexpr float StartScale = 0.03f;

} // namespace

WallPlotItem::WallPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype, StartScale) {
    // A prototype stops here, so it is neither marked changed nor subscribed to the walls.
    if (prototype)
        return;
    SetChanged();
    SubscribeWallsChanged(ChangeListener(), 2);
}

String WallPlotItem::Name() { return String(WallName.Text()); }

std::unique_ptr<PlotItem> WallPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwWall, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> WallPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<WallPlotItem>(view);
}

template <class Walls> void WallPlotItem::DrawInRange(const Walls &list) {
    for (auto *wall = list.First(); wall; wall = Walls::Next(wall)) {
        // The interrupt test comes before the filter, so a long run of walls outside the range can
        // still be interrupted.
        CheckInterrupt();
        if (!PassesPlotFilter2D(*this, *wall))
            continue;
        ModelDrawing2D drawing(PlaneList(), Color(wall->color));
        wall->Draw(drawing);
    }
}

void WallPlotItem::BuildDisplayList() {
    // Walls are added to the list as they draw, so without this a rebuild would keep the previous
    // picture underneath.
    PlaneList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    DrawInRange(model2d::WallList::Instance());
    // The old walls of early save files push disks like line walls, so they are shown like them.
    DrawInRange(model2d::OldWallList::Instance());
}

std::int32_t WallPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    return SendPicture(client, &PlotClient::SendFlatWalls, 0,
                       StartPicture(viewNumber, itemNumber, ClientFlags(Shade())),
                       std::vector<GeometryVertex>{});
}

} // namespace plot2d
