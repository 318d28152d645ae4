#pragma once

#include "durv/histories/History.h"
#include "kernel/core/Message.h"

#include <cstdint>

class Console;

// The keyword and display name of one sampled quantity of a history kind.
struct HistoryQuantity {
    HistoryQuantity(const char *keywordText, const char *nameText) : keyword(keywordText), name(nameText) {}
    ModelCommandKeyword keyword;
    ModelGeneralMessage name;
};

// The quantities of a kind by code: entry code - 1 is null for a code without a quantity.
struct HistoryQuantityTable {
    const HistoryQuantity *const *entries;
    std::int32_t count;
};

// A history of the model: a quantity, by its 1-based code, of the kind's object or of the model.
class ModelHistory : public History {
public:
    ModelHistory(const HistoryQuantityTable &table, std::int32_t code, bool prototype);

    // The code, after the base's fields.
    void Save(File &stream) override;
    void Restore(File &stream) override;

    // The highest code; the display name and the keyword of a code, empty for a code without one.
    virtual std::int32_t QuantityCount() const { return table_.count; }
    virtual const char *QuantityName(std::int32_t code) const;
    virtual const char *QuantityKeyword(std::int32_t code) const;

    std::int32_t Quantity() const { return quantity_; }

    // True, with the token taken, when the token at the command's position is the word.
    static bool NextIs(Command &command, const Message &word);

protected:
    // The code whose keyword the next token begins (the first of the table); raises the reader's
    // error for a missing or unknown token.
    std::int32_t ParseQuantity(Command &command) const;

    std::int32_t quantity_;

private:
    const HistoryQuantityTable &table_;
};

// A history of one object of a model list (a ball, a measurement sphere, a wall) of the given kind
// code. The target may be deleted while the history lives, and a later object made at its address:
// it is then treated as null and never followed.
class TargetHistory : public ModelHistory {
public:
    TargetHistory(const HistoryQuantityTable &table, std::int32_t code, ListNode *target, std::int32_t kind,
                  bool prototype);

    // The code, then the target's list index (0 for none).
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;

    // The quantity of the target; 0 without one.
    double Value() override;
    // False without a target; a target no longer in its list becomes null.
    bool IsTargetValid() override;

protected:
    // The target while it exists, else null (and the target is dropped).
    ListNode *LiveTarget();
    virtual List &TargetList() const = 0;
    // The sampled quantity of a live target.
    virtual double Sample(ListNode &target) = 0;
    // The name from a format of the target's id (%1, empty without a target) and the display name.
    void SetName(const Message &format, const String &targetId);

    // Follows the target, with the generation it has now.
    void Watch(ListNode *target);

    ListNode *target_;

private:
    std::int32_t targetKind_;
    std::uint32_t targetGeneration_ = 0;
    std::int32_t savedIndex_ = 0;
};

// The ball, energy, diagnostic, measurement-sphere and wall history prototypes, in this order,
// after the DURV history's.
void RegisterModelHistoryPrototypes();
