#pragma once

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"

#include <functional>
#include <string>

// A history whose value is a function of the step being sampled.
class StepHistory : public History {
public:
    StepHistory(const char *label, std::function<double(std::int32_t)> value) : value_(std::move(value)) {
        name = String(label);
    }
    // A prototype, so that saved histories of this kind can be restored.
    explicit StepHistory(bool prototype) : History(prototype), value_([](std::int32_t) { return 0.0; }) {}
    std::int32_t TypeId() override { return 950; }
    double Value() override { return value_(step); }
    History *Create(Command &, Console &) override { return nullptr; }
    History *Clone() override { return new StepHistory(false); }

    // The step of the sample being taken, set by Sample.
    static inline std::int32_t step = 0;

private:
    std::function<double(std::int32_t)> value_;
};

inline void RegisterStepHistoryPrototype() { static StepHistory prototype(true); }

// Adds a history of the id (0: the next free one) to the handler; answers it.
inline StepHistory &AddHistory(HistoryHandler &handler, std::int32_t id, const char *label,
                               std::function<double(std::int32_t)> value) {
    auto *history = new StepHistory(label, std::move(value));
    history->id = id;
    handler.Add(history);
    return *history;
}

// Samples every history at the steps from first to last, every interval.
inline void Sample(HistoryHandler &handler, std::int32_t first, std::int32_t last, std::int32_t interval) {
    for (std::int32_t step = first; step <= last; step += interval) {
        StepHistory::step = step;
        handler.TakeSample(step);
    }
}
