#pragma once

#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/groups/GroupItemOf.h"

#include <cstdint>

// The plot item "group": every ball the filter passes as a sphere in the colour of its group, taken
// "level" steps up the group tree (1: the ball's own group; beyond the top, the topmost owner); the
// legend names the groups in the order first met, "None" for balls without one. In partition mode
// the master adds its clients' balls, whose groups it looks up by name. A client sends the ball
// item's picture.
class GroupPlotItem : public GroupItemOf<BallPlotItem> {
public:
    static constexpr std::int32_t Type = 106;

    using GroupItemOf::GroupItemOf;

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool OffersProcessor() override { return false; }
    void BuildDisplayList() override;

    // A client's answer to the master's group call: its balls the filter passes, images included,
    // each with the name of its group at the level.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    void AddClientBalls();
};
