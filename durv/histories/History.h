#pragma once

#include "kernel/core/List.h"
#include "kernel/core/Registry.h"
#include "kernel/core/String.h"

#include <cstdint>

class Command;
class Console;
class File;

// A quantity sampled while the model cycles. Its values sit in the history file at its slot of
// every sample record written since it was added.
class History : public ListNode {
public:
    static constexpr std::int32_t NoFirstStep = 1000000000;
    static constexpr double NoMinimum = 1e20;
    static constexpr double NoMaximum = -1e20;

    // A prototype joins the history prototype registry.
    explicit History(bool prototype = false);

    std::int32_t TypeId() override = 0;
    void Restore(File &stream) override;
    void Save(File &stream) override;

    // The quantity's current value.
    virtual double Value() = 0;
    // Called on prototypes: a new history of this kind from the rest of a "history" command, or
    // null with the position unchanged when the words are not of this kind.
    virtual History *Create(Command &command, Console &console) = 0;
    // A new empty history of the same kind, for the restore factory.
    virtual History *Clone() = 0;
    // The sampled object's place, when it has one.
    virtual bool Position(double place[3]);
    virtual bool PositionIs2D();
    // False once the sampled object is gone.
    virtual bool IsTargetValid();

    // First and last step, first record, minimum and maximum back to their initial values.
    void ResetLimits();
    // Takes a sampled value at a step into the limits.
    void TakeIn(std::int32_t step, double value);

    std::uint8_t on = 1;
    String name;
    std::int32_t id = 0;
    std::int32_t slot = 0;
    std::int32_t firstStep = NoFirstStep;
    std::int32_t lastStep = 0;
    // Offset of the first record that holds this history, plus 1; 0 for none.
    std::int32_t firstRecord = 0;
    double minimum = NoMinimum;
    double maximum = NoMaximum;
};

// The history prototypes in registration order: a "history" definition asks them in this order.
class HistoryPrototypes : public Registry {
public:
    static HistoryPrototypes &Instance();
    History *At(std::uint32_t index) const { return static_cast<History *>(Registry::At(index)); }
    // Null when no prototype has the type id.
    History *FindByType(std::int32_t typeId) const;

private:
    HistoryPrototypes() = default;
};

// The histories in creation order; restored through the prototype of each saved type id.
class HistoryList : public List {
public:
    HistoryList() : List("Histories") {}
    ListNode *CreateNode(std::int32_t typeId) override;
    History *First() const;
    static History *NextOf(const History *history);
};
