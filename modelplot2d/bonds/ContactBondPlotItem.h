#pragma once

#include "modelplot/bonds/ContactBondPlotItem.h"

namespace plot2d {

// The plot item "cbond" of the plane: every contact bond between two disks as a line from one centre
// to the other, in one colour. Clients send each bond as two points of 8 bytes; an automation client
// gets the item's header alone.
class ContactBondPlotItem : public ::ContactBondPlotItem {
public:
    using ::ContactBondPlotItem::ContactBondPlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasTransparency() override { return false; }
    void BuildDisplayList() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    void AddClientBonds();
};

} // namespace plot2d
