#pragma once

#include "modelplot/balls/BallPlotItem.h"

#include <cstdint>
#include <vector>

class BallGroup;

// The plot item "group": every ball the filter passes as a sphere in the colour of its group, taken
// "level" steps up the group tree (1: the ball's own group; beyond the top, the topmost owner); the
// legend names the groups in the order first met, "None" for balls without one. In partition mode
// the master adds its clients' balls, whose groups it looks up by name. A client sends the ball
// item's picture.
class GroupPlotItem : public BallPlotItem {
public:
    static constexpr std::int32_t Type = 106;

    explicit GroupPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool OffersProcessor() override { return false; }
    // The ball item's options, then "level" with a number: 0 is taken as 1, a negative one as a very
    // high level.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    // The ball item's fields, then the level in 4 bytes.
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    // The ball item's draw, then the legend of the groups.
    void Draw() override;
    void BuildDisplayList() override;

    void SetLevel(std::uint32_t level);
    std::uint32_t Level() const { return level_; }
    // The group's place in the legend, appended when it is new; null stands for no group.
    std::int32_t GroupIndex(BallGroup *group);

    // A client's answer to the master's group call: its balls the filter passes, images included,
    // each with the name of its group at the level.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    void AddClientBalls();

    std::uint32_t level_ = 1;
    std::vector<BallGroup *> groups_;
};
