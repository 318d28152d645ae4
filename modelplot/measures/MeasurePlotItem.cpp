/*
 * Supplies the model's measurement spheres to the shared drawing code and to plot clients.
 * ForEachRegion feeds the base class's Draw with window coordinates, while SendToClient builds its
 * picture directly from the list.
 */
#include "modelplot/measures/MeasurePlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "kernel/core/Message.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"

namespace {

const GeneralMessage MeasureName("Measurement Spheres");

} // namespace

String MeasurePlotItem::Name() { return String(MeasureName.Text()); }

std::unique_ptr<PlotItem> MeasurePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<MeasurePlotItem>(view);
}

void MeasurePlotItem::Restore(File &stream) {
    // An older record ends after the model-item fields; reading Item3D's fields from it would
    // consume bytes that belong to whatever follows.
    if (RecordIsRecent())
        Item3D::Restore(stream);
    else
        ModelPlotItem::Restore(stream);
}

void MeasurePlotItem::ForEachRegion(const RegionAction &action) {
    MeasureList::Instance().ForEach([&action](const MeasureSphere &sphere) {
        // The drawing works in single precision, so the radius is narrowed here; the id goes along
        // for the label.
        action(VectorDrawing::ToWindow(sphere.position), float(sphere.radius), sphere.id);
    });
}

std::int32_t MeasurePlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    std::vector<GeometryCircle> spheres;
    for (MeasureSphere *sphere = MeasureList::Instance().First(); sphere;
         sphere = MeasureList::Next(sphere)) {
        picture.ids.push_back(sphere->id);
        spheres.push_back(ClientGeometry::Sphere(sphere->position, sphere->radius));
    }
    return SendPicture(client, &PlotClient::SendBalls, 0, picture, spheres);
}
