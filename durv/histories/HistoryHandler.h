#pragma once

#include "durv/histories/History.h"
#include "durv/histories/HistoryFile.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/core/Notifier.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The "Histories" processor: every history, the history file of their samples, the sample
// interval and the change notifier.
class HistoryHandler : public CommandProcessor {
public:
    // Change events; the data is the history for 0 and 3, null for the others.
    enum Event : std::int32_t { Added = 0, Sampled = 1, Purged = 2, Renamed = 3, AllDeleted = 4 };

    // Keywords a program adds after the base table; answers false when the token is none of them.
    using ProgramKeywords = std::function<bool(HistoryHandler &, Command &, InputStack &, Console &)>;

    HistoryHandler();

    const char *Name() override { return "Histories"; }
    // Deletes every history and the history file.
    void Reset() override;
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void ListSettings(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;

    // One sample of every history into the history file.
    void TakeSample(std::int32_t step);
    std::int32_t SampleInterval() const { return sampleInterval_; }
    // At least 1: the cycle divides the step counter by it.
    void SetSampleInterval(std::int32_t interval);
    void AddListener(Listener &listener, std::int32_t datum);

    // Gives the history its id and slot and appends it; raises "History %1 already exists" with
    // nothing added (the history is deleted).
    void Add(History *history);
    History *FindById(std::int32_t id) const;
    // Raises "History %1 does not exist" when no history has the id.
    History &CheckId(std::int32_t id) const;
    // The history with the id |n|; the error names n as typed, sign and all.
    History &CheckSignedId(std::int32_t n) const;
    // Counted from 0 in list order.
    History *HistoryByPosition(std::int32_t n) const;
    // By the list index of the last restore.
    History *HistoryAt(std::int32_t index);
    std::int32_t Count() const { return histories_.Count(); }
    // Switches off every history whose object is gone.
    void DisableInvalid();
    // Discards every sample; the histories stay with their limits reset.
    void Purge();
    void Rename(std::int32_t id, const String &name);
    void SetPendingId(std::int32_t id) { pendingId_ = id; }
    void SetProgramKeywords(ProgramKeywords keywords) { programKeywords_ = std::move(keywords); }

    // Reading back: the record at a file position (HistoryFile::ReadRecord).
    std::int32_t ReadRecord(std::int32_t position, std::int32_t &step, std::int32_t &count,
                            std::int32_t capacity, std::uint8_t *on, double *values);
    std::int32_t FileLength() const { return file_.Length(); }

    void PrintLimits(Console &console);
    void PrintPositions(Console &console);

private:
    // The base table's keyword at the current token; false when the token is none of them.
    bool RunBaseKeyword(Command &command, Console &console);
    // Asks the prototypes to define a history from the words at the current token.
    void Define(Command &command, Console &console);
    // Raises "Histories cannot change while they are sampled" during TakeSample.
    void RefuseChangeWhileSampling() const;

    HistoryList histories_;
    HistoryFile file_;
    std::int32_t pendingId_ = 0;
    std::int32_t sampleInterval_ = 10;
    Notifier notifier_;
    // Reused by every sample.
    std::vector<std::uint8_t> sampleOn_;
    std::vector<double> sampleValues_;
    bool sampling_ = false;
    ProgramKeywords programKeywords_;
};

// The program's history processor.
HistoryHandler &TheHistoryHandler();
