#pragma once

#include "model/histories/ModelHistory.h"

class Ball;

// A quantity of one ball: centre, velocity, spin, average stress or temperature.
class BallHistory : public TargetHistory {
public:
    static constexpr std::int32_t Type = 100;

    BallHistory(Ball *ball, std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    // "ball" <quantity>, then "id" n or the point x y z whose nearest ball is taken.
    History *Create(Command &command, Console &console) override;
    History *Clone() override;
    // The ball's centre while it exists.
    bool Position(double place[3]) override;

protected:
    List &TargetList() const override;
    double Sample(ListNode &target) override;
};
