#pragma once

#include "modelplot/measures/MeasurePlotItemBase.h"

namespace plot2d {

// The plot item "measure" of the plane: the measurement circles, their ids in the item's colour, in
// "Arial" once the font is more than 5 device units either way. An automation client gets the
// item's header alone.
class MeasurePlotItem : public MeasurePlotItemBase {
public:
    explicit MeasurePlotItem(ModelView *view, bool prototype = false)
        : MeasurePlotItemBase(view, prototype) {}

    String Name() override;
    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

protected:
    void ForEachRegion(const RegionAction &action) override;
    FontSpec IdFont(const DeviceSize &area) override;
    std::uint32_t IdColor() override { return DrawColor(0); }
};

} // namespace plot2d
