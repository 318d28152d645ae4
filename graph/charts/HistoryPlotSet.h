#pragma once

#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class Command;
class Console;
class File;
class History;
class HistoryHandler;

// One selected history and its value in the current sample.
struct HistoryPlotEntry {
    std::uint8_t reversed = 0;
    std::uint8_t valid = 0;
    double value = 0.0;
    History *history = nullptr;
    // 0 default, 1 line, 2 mark, 3 both.
    std::int32_t style = 0;
    // The history's list index in a restored set, until Resolve.
    std::int32_t savedIndex = 0;
};

// A selection of histories with the quantity on the x axis (the step or another history), a range
// of steps, a sampling skip and value limits. It reads the history store sample by sample.
class HistoryPlotSet {
public:
    static constexpr std::int32_t DefaultEnd = 1000000000;
    static constexpr std::int32_t BlockColumns = 5;

    struct Range {
        double xMin;
        double yMin;
        double xMax;
        double yMax;
    };

    explicit HistoryPlotSet(HistoryHandler &histories);
    HistoryPlotSet(const HistoryPlotSet &) = delete;
    HistoryPlotSet &operator=(const HistoryPlotSet &) = delete;

    // One option: a history id (negative: reversed) or a keyword. A reader code; 2 at the end.
    int Parse(Command &command, int *position = nullptr);
    // Options until one is not taken; answers that code.
    int ParseAll(Command &command, int *position = nullptr);
    // The same; a code other than 2 raises the command's parameter error.
    void ParseAndCheck(Command &command, int *position = nullptr);

    // Every entry removed and every field back to its initial value.
    void Clear(HistoryHandler &histories);
    void Add(History &history);
    void Remove(std::int32_t n);
    std::int32_t Count() const { return std::int32_t(entries_.size()); }
    History *Entry(std::int32_t n, bool &reversed) const;
    String EntryLabel(std::int32_t n) const;
    std::int32_t EntryStyle(std::int32_t n) const { return entries_[std::size_t(n)].style; }
    void SetEntryStyle(std::int32_t n, std::int32_t style) { entries_[std::size_t(n)].style = style; }
    void SetEntryReversed(std::int32_t n, bool reversed) { entries_[std::size_t(n)].reversed = reversed; }
    History *Versus() const { return versus_; }
    bool VersusReversed() const { return versusReversed_ != 0; }
    void SetVersus(History *history, bool reversed);
    String VersusLabel() const;
    HistoryHandler &Histories() const { return *histories_; }

    // From the first sample of the selection; false when there is none.
    bool Rewind();
    // The next accepted sample; false at the end.
    bool Next();
    double XValue() const { return xValue_; }
    bool XValid() const { return xValid_ != 0; }
    double Value(std::int32_t n) const { return entries_[std::size_t(n)].value; }
    bool Valid(std::int32_t n) const { return entries_[std::size_t(n)].valid != 0; }
    // Within the listing limits.
    bool InXLimits(double x) const { return x >= xMin_ && x <= xMax_; }
    bool InYLimits(double y) const { return y >= yMin_ && y <= yMax_; }

    Range DataRange();

    void List(Console &console) const;
    // The samples in columns, blocks of five histories.
    void DumpColumns(Console &console);
    // The samples in columns, all histories in one block.
    void WriteColumns(File &file);

    void Save(File &stream) const;
    void Restore(File &stream);
    // Saved indices back to histories; entries whose history is gone are dropped.
    void Resolve();
    void CopyFrom(const HistoryPlotSet &other);

private:
    // Drops the selection when every history is deleted, so that no entry outlives its history.
    class DeletionListener : public Listener {
    public:
        explicit DeletionListener(HistoryPlotSet &set) : set_(set) {}
        void OnNotify(Notifier &, std::int32_t, std::int32_t code, void *) override;

    private:
        HistoryPlotSet &set_;
    };

    // Takes the record's values: present of them are in the arrays.
    void Take(std::int32_t step, std::int32_t present);
    void WriteBlock(std::ostream &out, std::int32_t first, std::int32_t count);
    void ReadLimit(Command &command, int *position, double &limit, double automatic);
    void Watch(HistoryHandler &histories);
    void DropEntries();

    DeletionListener listener_{*this};
    std::vector<HistoryPlotEntry> entries_;
    std::uint8_t xValid_ = 0;
    std::uint8_t versusReversed_ = 0;
    double xValue_ = 0.0;
    History *versus_ = nullptr;
    std::int32_t versusIndex_ = 0;
    std::int32_t begin_ = 0;
    std::int32_t end_ = DefaultEnd;
    std::int32_t skip_ = 0;
    std::int32_t position_ = 0;
    std::int32_t count_ = 0;
    double xMin_ = -1e20;
    double yMin_ = -1e20;
    double xMax_ = 1e20;
    double yMax_ = 1e20;
    HistoryHandler *histories_;
    // One record's on flags and values, by slot.
    std::vector<std::uint8_t> on_;
    std::vector<double> values_;
};
