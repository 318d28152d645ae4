#pragma once

#include "modelplot/measures/MeasurePlotItemBase.h"

// The plot item "measure" of grn3d: the measurement spheres, which the cutting plane leaves alone.
class MeasurePlotItem : public MeasurePlotItemBase {
public:
    explicit MeasurePlotItem(ModelView *view, bool prototype = false)
        : MeasurePlotItemBase(view, prototype) {}

    String Name() override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    bool HasShade() override { return true; }
    // Files of version 3.00 and older, or of builds before 236, hold the model-item fields alone.
    void Restore(File &stream) override;
    // The spheres with their ids and no colour indices.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

protected:
    void ForEachRegion(const RegionAction &action) override;
};
