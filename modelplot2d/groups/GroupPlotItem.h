#pragma once

#include "modelplot/groups/GroupItemOf.h"
#include "modelplot2d/balls/BallPlotItem.h"

#include <cstdint>

namespace plot2d {

// The plot item "group" of the plane: every disk the range passes in the colour of its group at the
// item's level, the legend naming the groups in the order met. It takes the ball item's options but
// draws neither angle marks nor the colours of the processes. In partition mode the master adds its
// clients' disks, whose groups it looks up by name.
class GroupPlotItem : public GroupItemOf<BallPlotItem> {
public:
    static constexpr std::int32_t Type = 106;

    using GroupItemOf::GroupItemOf;

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void BuildDisplayList() override;

    // A client's answer to the master's group call: the disks its range passes, each followed by
    // the name of its group at the level the master sends.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    void AddClientDisks() override;
};

} // namespace plot2d
