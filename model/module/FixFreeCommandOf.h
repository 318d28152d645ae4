#pragma once

#include "kernel/commands/Command.h"

#include <cstdint>

class Range;

// What FIX and FREE do differently by dimension, one specialisation each: the direction keywords in
// table order, a ball's fixity byte of a direction and the clump's part.
template <class D> struct FixFreeSteps;

// "fix" (value 1) and "free" (value 0), written once for both programs: after the range, one direction
// a keyword to the end of the line, each set on every ball the range accepts (RangeAccepts is the
// dimension's, found beside its body), in list order. A member of a clump tells its clump first (the
// clump's axis is the direction's place in the table, from 1), and the nodes of the dimension's brick
// model (D::BrickModelSlot) follow.
template <class D> void FixFreeCommandOf(Command &command, const Range *range, uint8_t value) {
    using Steps = FixFreeSteps<D>;
    using List = typename D::BallList;
    while (command.HasMore()) {
        // 0 when the word is no direction and another process reports it.
        const int which = command.ChooseFromList(Steps::Directions());
        if (which == 0)
            return;
        const int direction = which - 1;
        for (typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball)) {
            if (!RangeAccepts(range, *ball))
                continue;
            if (ball->clump != nullptr)
                Steps::FixClump(*ball->clump, which, value);
            Steps::Fixity(*ball, direction) = value;
        }
        // The brick model's nodes take the translations only.
        if (typename D::BrickModel *bricks = D::BrickModelSlot(); bricks != nullptr && direction < D::Axes)
            bricks->FixNodes(direction + 1, value, range);
    }
}
