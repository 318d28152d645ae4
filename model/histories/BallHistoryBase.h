#pragma once

#include "model/histories/ModelHistory.h"

#include <cstddef>
#include <cstdint>

class HistoryHandler;

// What a ball history is in both dimensions beside its quantities. In partition mode a ball lives on one
// process or two, which change as it moves: its history is made on every process of the group, follows
// the ball by its id, and takes each sample from the process that counts the ball (the lower-numbered of
// two), so that every process samples what one process samples.
class BallHistoryBase : public TargetHistory {
public:
    BallHistoryBase(const HistoryQuantityTable &table, std::int32_t code, ListNode *ball, std::int32_t ballId,
                    bool prototype);

    // In partition mode: the group's value at the last sample, or when the history was made.
    double Value() override;
    // In partition mode: whether any process has the ball (every process asks at once).
    bool IsTargetValid() override;

    // In partition mode, before every sample: each ball history's value, and its ball's id, which a
    // process that restored no copy of the ball does not know, from the processes that have them.
    static void AgreeSample(const HistoryHandler &histories);

protected:
    // Partition mode is in force.
    static bool Grouped();
    // The values of the process that counts the object, given to every process: the others take part
    // with none (partition mode).
    static void TakeFromCounter(double *values, std::size_t count, bool counts);
    // The id of the ball nearest to a point over the group, the lowest of the nearest; 0 when no
    // process has a ball. This process's nearest ball and its distance, or none.
    static std::int32_t AgreeNearest(bool any, double distance, std::int32_t id);

    // This process's copy of the ball when it counts it, the target following the ball here; null
    // otherwise.
    virtual ListNode *CountedBall() = 0;
    virtual bool AnyProcessHas(std::int32_t id) const = 0;

    std::int32_t ballId_;
    double groupValue_ = 0.0;
};
