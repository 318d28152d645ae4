#pragma once

#include "graph/items/PlotItem.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "model/groups/BallGroup.h"
#include "modelplot/groups/GroupLegend.h"

#include <cstdint>

class ModelView;

// The group item of either program over its ball item: the ball item's options, then "level"; its
// saved fields, then the level in 4 bytes; its draw, then the legend of the groups. The items pick
// their colours themselves and rebuild when the groups change.
template <class BallItem> class GroupItemOf : public BallItem {
public:
    explicit GroupItemOf(ModelView *view, bool prototype = false) : BallItem(view, prototype) {
        if (prototype)
            return;
        this->SetAutoColors(true);
        SubscribeGroups(this->ChangeListener(), 2);
    }

    int Parse(Command &command, int *position) override {
        const int code = BallItem::Parse(command, position);
        if (code != ReadUnrecognized || !legend_.Parse(command, position))
            return code;
        this->Touch();
        return ReadOk;
    }
    void List(Console &console) override {
        PaginationScope scope(console);
        BallItem::List(console);
        legend_.List(console);
    }
    void Save(File &stream) override {
        BallItem::Save(stream);
        legend_.Save(stream);
    }
    void Restore(File &stream) override {
        BallItem::Restore(stream);
        legend_.Restore(stream);
    }
    void CopyFrom(PlotItem &other) override {
        BallItem::CopyFrom(other);
        if (auto *source = dynamic_cast<GroupItemOf *>(&other))
            legend_.SetLevel(source->Level());
    }
    void Draw() override {
        BallItem::Draw();
        legend_.Draw(this->Caption(), *this);
    }

    void SetLevel(std::uint32_t level) {
        legend_.SetLevel(level);
        this->Touch();
    }
    std::uint32_t Level() const { return legend_.Level(); }

protected:
    GroupLegend legend_;
};
