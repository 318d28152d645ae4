/*
 * Shows the grid of contact-detection cells, by two routes. For the local picture the build hands
 * the grid's low corner, counts and cell size to the display list; for a client the cell space
 * yields line ends, which become vertices in one packet. Both routes read the CellSpace instance
 * when called, so the item keeps no copy of the grid and relies on its cell subscription to learn
 * of changes.
 */
#include "modelplot/cells/CellPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model/space/CellSpace.h"
#include "modelplot/ModelItemKeyword.h"

#include <vector>

namespace {

const Keyword KwCell("cell", ModelItemCategory);
const GeneralMessage CellName("Cell");
const GeneralMessage ScanningText("<< Scanning All Cell >>");

constexpr float StartScale = 0.02f;

} // namespace

CellPlotItem::CellPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype, StartScale) {
    // A prototype stops here: it takes no colour, is not marked changed and does not listen to the
    // cells.
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Black));
    SetChanged();
    SubscribeCells(ChangeListener(), 2);
}

String CellPlotItem::Name() { return String(CellName.Text()); }

std::unique_ptr<PlotItem> CellPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwCell, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> CellPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<CellPlotItem>(view);
}

void CellPlotItem::BuildDisplayList() {
    OwnList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    const CellGrid &grid = CellSpace::Instance().Grid();
    OwnList().AddCellGrid(grid.low, grid.nx, grid.ny, grid.nz, grid.cellSize, Color(0), 0);
}

std::int32_t CellPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    std::vector<Vector3D> ends;
    CellSpace::Instance().DrawGrid(ends);
    std::vector<GeometryVertex> points;
    points.reserve(ends.size());
    // The order is kept because the points pair up: 0 and 1 are one grid line, 2 and 3 the next.
    for (const Vector3D &end : ends)
        points.push_back(ClientGeometry::Vertex(end));
    return SendPicture(client, &PlotClient::SendContactPoints, 0, picture, points);
}
