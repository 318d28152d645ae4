#pragma once

#include "model/histories/ModelHistory.h"

class Wall;

// A quantity of one wall: the contact-force sum, the moment, or the power put in by its motion.
class WallHistory : public TargetHistory {
public:
    static constexpr std::int32_t Type = 105;

    WallHistory(Wall *wall, std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    // "wall" <quantity> "id" n.
    History *Create(Command &command, Console &console) override;
    History *Clone() override;

protected:
    List &TargetList() const override;
    double Sample(ListNode &target) override;
};
