/*
 * Ties a history to one quantity of a table and, for histories of a single object, to an object
 * that may be deleted first. A keyword becomes a 1-based code, and the code later selects the name
 * and the value sampled. Every sample passes through the liveness check before the target is read.
 * Saving writes the code and then a list index instead of a pointer, so a restored target stays
 * null until relinking, which needs the list filled again.
 */
#include "model/histories/ModelHistory.h"

#include "kernel/commands/Command.h"
#include "kernel/file/File.h"
#include "model/bodies/LiveObjects.h"
#include "model/histories/BallHistory.h"
#include "model/histories/MeasureHistory.h"
#include "model/histories/StateHistories.h"
#include "model/histories/WallHistory.h"

#include <vector>

ModelHistory::ModelHistory(const HistoryQuantityTable &table, std::int32_t code, bool prototype)
    : History(prototype), quantity_(code), table_(table) {}

void ModelHistory::Save(File &stream) {
    History::Save(stream);
    stream.WriteI32(quantity_);
}

void ModelHistory::Restore(File &stream) {
    History::Restore(stream);
    quantity_ = stream.ReadI32();
}

const char *ModelHistory::QuantityName(std::int32_t code) const {
    // Code 0, which the prototypes carry, and null entries such as wall code 4 both end in the
    // empty string.
    return code >= 1 && code <= table_.count && table_.entries[code - 1] != nullptr
               ? table_.entries[code - 1]->name.Text()
               : "";
}

const char *ModelHistory::QuantityKeyword(std::int32_t code) const {
    return code >= 1 && code <= table_.count && table_.entries[code - 1] != nullptr
               ? table_.entries[code - 1]->keyword.Text()
               : "";
}

bool ModelHistory::NextIs(Command &command, const Message &word) {
    const Message *const list[] = {&word, nullptr};
    int which = 0;
    return command.HasMore() && command.MatchKeywordList(list, &which) == ReadOk;
}

std::int32_t ModelHistory::ParseQuantity(Command &command) const {
    std::vector<const Message *> keywords;
    std::vector<std::int32_t> codes;
    for (std::int32_t code = 1; code <= QuantityCount(); ++code) {
        if (table_.entries[code - 1] != nullptr) {
            keywords.push_back(&table_.entries[code - 1]->keyword);
            codes.push_back(code);
        }
    }
    keywords.push_back(nullptr);
    int which = 0;
    command.CheckParameters(command.MatchKeywordList(keywords.data(), &which));
    // The match counts only the keywords offered, so null entries shift it: wall "xmoment" is the
    // fourth keyword, and codes[3] gives code 5.
    return codes[std::size_t(which - 1)];
}

TargetHistory::TargetHistory(const HistoryQuantityTable &table, std::int32_t code, ListNode *target,
                             std::int32_t kind, bool prototype)
    : ModelHistory(table, code, prototype), target_(nullptr), targetKind_(kind) {
    Watch(target);
}

void TargetHistory::Watch(ListNode *target) {
    target_ = target;
    // The address alone can't tell the target from a later object made there, so its generation is
    // kept with it.
    targetGeneration_ = ObjectGeneration(targetKind_, target);
}

void TargetHistory::Save(File &stream) {
    ModelHistory::Save(stream);
    // Dropping a deleted target first keeps Index() from being called on a dead object.
    ListNode *target = LiveTarget();
    stream.WriteI32(target != nullptr ? target->Index() : 0);
}

void TargetHistory::Restore(File &stream) {
    ModelHistory::Restore(stream);
    target_ = nullptr;
    savedIndex_ = stream.ReadI32();
}

void TargetHistory::Relink() { Watch(TargetList().At(static_cast<std::uint32_t>(savedIndex_))); }

ListNode *TargetHistory::LiveTarget() {
    // The generation is looked up by address, and a stored 0 counts as no live object.
    if (target_ != nullptr &&
        (targetGeneration_ == 0 || ObjectGeneration(targetKind_, target_) != targetGeneration_))
        target_ = nullptr;
    return target_;
}

double TargetHistory::Value() {
    ListNode *target = LiveTarget();
    return target != nullptr ? Sample(*target) : 0.0;
}

bool TargetHistory::IsTargetValid() {
    if (target_ == nullptr)
        return false;
    // Only addresses are compared, so target_ itself is not dereferenced. The list ends at a node
    // whose IsNode() is false, not at null.
    for (ListNode *node = TargetList().Head(); node->IsNode(); node = node->Next())
        if (node == target_)
            return true;
    target_ = nullptr;
    return false;
}

void TargetHistory::SetName(const Message &format, const String &targetId) {
    name = FormatMessageArgs(format.Text(), targetId.Text(), QuantityName(quantity_));
}

void RegisterModelHistoryPrototypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static BallHistory ball(nullptr, 0, true);
    static EnergyHistory energy(0, true);
    static DiagnosticHistory diagnostic(0, true);
    static MeasureHistory measure(nullptr, 0, true);
    static WallHistory wall(nullptr, 0, true);
}
