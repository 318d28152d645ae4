/*
 * Hands each measurement circle to the base item's action as a centre, a radius and an id, and
 * adjusts the font of the ids. The plane's centre gets a z of 0 and all lengths narrow from double
 * to float on the way.
 */
#include "modelplot2d/measures/MeasurePlotItem.h"

#include "kernel/app/PlotClient.h"
#include "kernel/core/Message.h"
#include "model2d/measures/MeasureList.h"

namespace plot2d {

namespace {

const GeneralMessage MeasureName("Measurement Circles");

// A smaller font takes the device's own face.
constexpr std::int32_t SmallestArialSize = 5;

} // namespace

String MeasurePlotItem::Name() { return String(MeasureName.Text()); }

std::unique_ptr<PlotItem> MeasurePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<MeasurePlotItem>(view);
}

void MeasurePlotItem::ForEachRegion(const RegionAction &action) {
    model2d::MeasureList::Instance().ForEach([&action](const model2d::MeasureCircle &circle) {
        action(Vec3f(float(circle.center.x), float(circle.center.y), 0.0f), float(circle.radius), circle.id);
    });
}

FontSpec MeasurePlotItem::IdFont(const DeviceSize &area) {
    FontSpec font = MeasurePlotItemBase::IdFont(area);
    // Either side is enough to drop the face: a font 5 wide and 12 high loses it, one 6 by 6 keeps
    // what the base chose.
    if (std::int32_t(font.width) <= SmallestArialSize || font.height <= SmallestArialSize)
        font.face = String();
    return font;
}

std::int32_t MeasurePlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    return SendPicture(client, &PlotClient::SendBalls, 0,
                       StartPicture(viewNumber, itemNumber, ClientFlags(Shade())),
                       std::vector<GeometryCircle>{});
}

} // namespace plot2d
