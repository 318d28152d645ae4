/*
 * Draws the walls within the item's range, either into a local display list or as shape records
 * for a plot client. Both paths go through ForEachWall, so they apply the same range and caption
 * notice. For the display list each wall draws itself; for a client the walls are sorted by type
 * into cylinder, spiral and flat pictures, which are sent separately. The rest creates the item
 * from its keyword and carries the wireframe setting through restoring and copying.
 */
#include "modelplot/walls/WallPlotItem.h"

#include "graph/display/WallDrawing.h"
#include "graph/modelitems/ClientGeometry.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/axial/SpiralWall.h"
#include "model/walls/faceted/FlatWall.h"
#include "modelplot/ModelItemKeyword.h"

#include <cstring>

namespace {

const Keyword KwWall("wall", ModelItemCategory);
const GeneralMessage WallName("Wall");
const GeneralMessage ScanningText("<< Scanning Walls >>");

constexpr float StartScale = 0.03f;

// The walls' shape records, as many doubles each as the layout holds.
template <class Record> std::vector<Record> Records(const std::vector<double> &values) {
    // The division counts whole records: 12 doubles with a record the size of 6 give 2, and a
    // partial record at the end would be dropped. The bytes are copied as they are, so the
    // record's layout must match the order in which the walls appended their doubles.
    std::vector<Record> records(values.size() * sizeof(double) / sizeof(Record));
    std::memcpy(records.data(), values.data(), records.size() * sizeof(Record));
    return records;
}

// Files of version 3.00 after build 159, and of later versions from build 163 to 234.
bool HoldsWireframeByte() {
    // The byte must be read exactly when the file holds it, or everything after it would be read
    // from the wrong place. Version 300 has it at build 160 but not at 159; version 301 has it at
    // builds 163 and 234 but not at 235.
    const std::int32_t version = RestoredVersion();
    const std::int32_t build = RestoredBuild();
    return (version == 300 && build > 159) || (version > 300 && build >= 163 && build <= 234);
}

} // namespace

WallPlotItem::WallPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype, StartScale) {
    // These settings are made for prototypes too; the colour, the subscription and the client
    // handles below are only for items that are really plotted.
    OwnList().SetOutline(true, OwnList().OutlineColor());
    OwnList().SetSort(true);
    OwnList().SetFlipNormals(true);
    OwnList().SetTwoSided(true);
    SetLink(true);
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Blue));
    SetChanged();
    SubscribeWallsChanged(ChangeListener(), 2);
    AddClientHandles(2);
}

String WallPlotItem::Name() { return String(WallName.Text()); }

std::unique_ptr<PlotItem> WallPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwWall, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> WallPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<WallPlotItem>(view);
}

void WallPlotItem::Restore(File &stream) {
    Item3D::Restore(stream);
    // The byte follows the base class's data, so it can only be read after the base has restored
    // itself.
    if (HoldsWireframeByte())
        SetWireframe(stream.ReadU8() != 0);
}

void WallPlotItem::CopyFrom(PlotItem &other) {
    Item3D::CopyFrom(other);
    // The cast is to the common model item, so the wireframe setting is also taken over from an
    // item that does not plot walls.
    if (auto *source = dynamic_cast<ModelPlotItem *>(&other))
        SetWireframe(source->Wireframe());
}

void WallPlotItem::Draw() { DrawScaled(); }

template <class Visit> void WallPlotItem::ForEachWall(Visit &&visit) {
    // The notice is a local object, so it lasts for the whole walk and ends with it.
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    const Range &range = Objects();
    for (Wall *wall = WallList::Instance().First(); wall; wall = WallList::Next(wall)) {
        CheckInterrupt();
        Vector3D position;
        wall->Position(position);
        // A wall is judged by its single reported position, not by its extent, so a large wall is
        // drawn whole or left out whole.
        if (range.Contains(position, wall))
            visit(*wall);
    }
}

void WallPlotItem::BuildDisplayList() {
    // The list is emptied first, so a rebuild replaces the earlier shapes instead of adding to
    // them.
    OwnList().Clear();
    ForEachWall([this](Wall &wall) {
        WallDrawing drawing(OwnList(), Color(wall.color), Wireframe());
        wall.Draw(drawing);
    });
}

std::int32_t WallPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    const ClientPicture start = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    // Each shape starts from a copy of the same view, item and flags, and then gathers its own ids
    // and indices.
    ClientPicture cylinders = start, spirals = start, flats = start;
    std::vector<double> cylinderValues, spiralValues;
    std::vector<Vector3D> corners;
    ForEachWall([&](Wall &wall) {
        // The type id is what makes the static casts below valid, so each case must cast to the
        // class that owns its id. Walls of other types are not sent.
        switch (wall.TypeId()) {
        case CylinderWall::CylinderTypeId:
            static_cast<CylinderWall &>(wall).AppendDrawRecord(cylinders.ids, cylinders.indices,
                                                               cylinderValues);
            break;
        case SpiralWall::SpiralTypeId:
            static_cast<SpiralWall &>(wall).AppendDrawRecord(spirals.ids, spirals.indices, spiralValues);
            break;
        case FlatWall::FlatTypeId:
            static_cast<FlatWall &>(wall).CollectPolygons(flats.indices, flats.faceEnds, flats.ids, corners);
            break;
        default:
            break;
        }
    });
    bool failed = false;
    // The |= operator always evaluates its right side, so a failure with one shape does not keep
    // the later ones from being sent.
    if (!cylinderValues.empty())
        failed |= SendPicture(client, &PlotClient::SendCylinderWalls, 0, cylinders,
                              Records<GeometryCone>(cylinderValues)) != 0;
    if (!spiralValues.empty())
        failed |= SendPicture(client, &PlotClient::SendSpiralWalls, 1, spirals,
                              Records<GeometrySpiral>(spiralValues)) != 0;
    // With no cylinder and no spiral the flat picture goes out even when it has no corners, so
    // each call sends at least one picture. With only cylinders, the empty flat picture is left
    // out.
    if (!corners.empty() || (cylinderValues.empty() && spiralValues.empty())) {
        std::vector<GeometryVertex> vertices;
        for (const Vector3D &corner : corners)
            vertices.push_back(ClientGeometry::Vertex(corner));
        failed |= SendPicture(client, &PlotClient::SendFlatWalls, 2, flats, vertices) != 0;
    }
    return failed ? PlotClient::Failed : 0;
}
