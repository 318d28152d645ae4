#pragma once

#include "graph/modelitems/Item3D.h"

#include <vector>

class RemoteFunctionCall;

// The plot item "cbond": every contact bond between two balls as a line from one centre to the
// other, in one colour. In partition mode the master adds the bonds its clients hold.
class ContactBondPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 108;

    explicit ContactBondPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t MaxColors() override { return 1; }
    bool HasRange() override { return true; }
    bool HasTransparency() override { return true; }
    void BuildDisplayList() override;
    // The two centres of each bond as points. Answers Failed when the call failed.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    // A client's answer to the master's call: the centres of its bonds the filter passes.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    // While the item is sent to a client, kept for the picture instead.
    void AddBond(const Vector3D &first, const Vector3D &second);

    std::vector<GeometryVertex> *sending_ = nullptr;
};
