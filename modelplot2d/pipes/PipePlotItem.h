#pragma once

#include "modelplot/pipes/PipePlotItem.h"

namespace plot2d {

// The plot item "pipe" of the plane: each contact's thermal pipe as a line from the first disk's
// centre along the contact normal for the distance of the centres (against a wall the disk's radius);
// only active pipes unless "inactive on". Clients send each pipe's two ends as a 32-byte record.
class PipePlotItem : public ::PipePlotItem {
public:
    using ::PipePlotItem::PipePlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasCuttingPlane() override { return false; }
    void BuildDisplayList() override;

    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();
};

} // namespace plot2d
