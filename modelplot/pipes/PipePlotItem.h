#pragma once

#include "modelplot/balls/PlotItemWithFlag.h"

class RemoteFunctionCall;

// The plot item "pipe", offered with the thermal model: each contact's thermal pipe as a line from
// the first ball's centre along the contact normal for the distance of the centres (a wall
// contact: the ball's radius); only active pipes unless "inactive on". A contact without a pipe is
// left out. In partition mode the master adds its clients' pipes. A client is sent the plain item.
class PipePlotItem : public PlotItemWithFlag {
public:
    static constexpr std::int32_t Type = 117;

    explicit PipePlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    // Null without a thermal model.
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t MaxColors() override { return 1; }
    bool HasCuttingPlane() override { return true; }
    // The display-list options, then "inactive" with on or off.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void BuildDisplayList() override;

    bool ShowInactive() const { return Flag(); }

    // A client's answer to the master's call: the lines of its pipes the filter and the option pass.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();
};
