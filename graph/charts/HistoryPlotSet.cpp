/*
 * Holds an ordered selection of histories, what they are plotted against, the limits, and one
 * cursor over the stored samples. Parse fills the selection; Rewind places the cursor and Next
 * moves it, with Take copying each accepted record into the entries and the x value. DataRange and
 * WriteBlock use the same cursor, so calling them in the middle of a read loses its place. Entries
 * point at histories owned elsewhere: they are dropped when the handler reports all histories
 * deleted, and after Restore they need Resolve.
 */
#include "graph/charts/HistoryPlotSet.h"

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

const char *const HistoryCategory = "Library History Command";
const Keyword KwVs("vs", HistoryCategory);
const Keyword KwXMinimum("xminimum", HistoryCategory);
const Keyword KwYMinimum("yminimum", HistoryCategory);
const Keyword KwXMaximum("xmaximum", HistoryCategory);
const Keyword KwYMaximum("ymaximum", HistoryCategory);
const Keyword KwBegin("begin", HistoryCategory);
const Keyword KwEnd("end", HistoryCategory);
const Keyword KwSkip("skip", HistoryCategory);
const Keyword KwNew("new", HistoryCategory);
const Keyword KwAutomatic("automatic", HistoryCategory);
const Keyword KwStepCycle("step cycle", HistoryCategory);

const GeneralMessage StepText("Step");
const GeneralMessage RevText("Rev");
const GeneralMessage ReversedText("Reversed");
const GeneralMessage HistoriesLabel("   Histories : ");
const GeneralMessage VersusLabelText("         VS. : ");
const GeneralMessage BeginLabel("       Begin : ");
const GeneralMessage EndLabel("         End : ");
const GeneralMessage SkipLabel("        Skip : ");

// A match gives the word's place in the list counted from 1, so this order must be that of
// SetWords.
enum SetKeyword { KeyVs = 1, KeyXMin, KeyYMin, KeyXMax, KeyYMax, KeyBegin, KeyEnd, KeySkip, KeyNew };

const Message *const SetWords[] = {&KwVs,    &KwXMinimum, &KwYMinimum, &KwXMaximum, &KwYMaximum,
                                   &KwBegin, &KwEnd,      &KwSkip,     &KwNew,      nullptr};

// Automatic limits are stored as -1e20 and 1e20. DataRange tests against these nearer values, so a
// minimum counts as fixed only above -1e19 and a maximum only below 1e19.
constexpr double AutomaticMinimum = -1e19;
constexpr double AutomaticMaximum = 1e19;
// Number prints to this width too, and the rules in WriteBlock have this many dashes, so the three
// must change together.
constexpr int ColumnWidth = 12;

String HistoryName(const History &history) { return IntToString(history.id) + " " + history.name; }

// The text cut or padded with blanks to a column, then a blank.
std::string Column(const String &text) {
    // "3 Top displacement" is cut to "3 Top displa".
    std::string cell(text.Text(), std::size_t(std::min(text.Length(), ColumnWidth)));
    cell.resize(ColumnWidth, ' ');
    return cell + ' ';
}

std::string Number(double value) {
    char text[40];
    // The width still holds with a sign and a three-digit exponent: -1.2345e-100 takes exactly 12
    // characters.
    std::snprintf(text, sizeof text, "%12.4e", value);
    return text;
}

void Widen(double value, double &low, double &high) {
    low = std::min(low, value);
    high = std::max(high, value);
}

// The low and high ends, negated and swapped when reversed.
void Extremes(double low, double high, bool reversed, double &outLow, double &outHigh) {
    // Negation turns the order round: 2 to 5 becomes -5 to -2.
    outLow = reversed ? -high : low;
    outHigh = reversed ? -low : high;
}

} // namespace

void HistoryPlotSet::DeletionListener::OnNotify(Notifier &, std::int32_t, std::int32_t code, void *) {
    // The entries and the versus history are plain pointers, which must not be followed once their
    // histories are gone. Other codes leave the set unchanged.
    if (code == HistoryHandler::AllDeleted)
        set_.DropEntries();
}

HistoryPlotSet::HistoryPlotSet(HistoryHandler &histories) : histories_(&histories) { Watch(histories); }

void HistoryPlotSet::Watch(HistoryHandler &histories) { histories.AddListener(listener_, 0); }

void HistoryPlotSet::DropEntries() {
    entries_.clear();
    versus_ = nullptr;
    versusReversed_ = 0;
}

// CopyFrom uses the argument to move this set to the other set's handler; "new" and Restore pass
// the handler already in use.
void HistoryPlotSet::Clear(HistoryHandler &histories) {
    DropEntries();
    xValid_ = 0;
    xValue_ = 0.0;
    versusIndex_ = 0;
    begin_ = 0;
    end_ = DefaultEnd;
    skip_ = 0;
    position_ = 0;
    count_ = 0;
    xMin_ = yMin_ = -1e20;
    xMax_ = yMax_ = 1e20;
    histories_ = &histories;
    Watch(histories);
}

void HistoryPlotSet::Add(History &history) {
    HistoryPlotEntry entry;
    entry.history = &history;
    entries_.push_back(entry);
}

void HistoryPlotSet::Remove(std::int32_t n) {
    if (n >= 0 && n < Count())
        entries_.erase(entries_.begin() + n);
}

History *HistoryPlotSet::Entry(std::int32_t n, bool &reversed) const {
    // There is no range check here, unlike in Remove: n must lie from 0 to Count() - 1.
    const HistoryPlotEntry &entry = entries_[std::size_t(n)];
    reversed = entry.reversed != 0;
    return entry.history;
}

void HistoryPlotSet::SetVersus(History *history, bool reversed) {
    versus_ = history;
    versusReversed_ = reversed;
}

String HistoryPlotSet::EntryLabel(std::int32_t n) const {
    const HistoryPlotEntry &entry = entries_[std::size_t(n)];
    const String name = HistoryName(*entry.history);
    return entry.reversed ? String(RevText.Text()) + " " + name : name;
}

String HistoryPlotSet::VersusLabel() const {
    if (!versus_)
        return String(StepText.Text());
    const String name = HistoryName(*versus_);
    return versusReversed_ ? String(RevText.Text()) + " " + name : name;
}

void HistoryPlotSet::ReadLimit(Command &command, int *position, double &limit, double automatic) {
    static const Message *const words[] = {&KwAutomatic, nullptr};
    int which = 0;
    limit = command.MatchKeywordList(words, &which, position) == ReadOk ? automatic : command.Real(position);
}

int HistoryPlotSet::Parse(Command &command, int *position) {
    // The end of the line has a code of its own, which ParseAndCheck accepts as the normal end of
    // a selection.
    if (!command.HasMore(position ? *position : command.Position()))
        return ReadMissing;
    std::int32_t n = 0;
    if (command.GetInt(&n, position) == ReadOk) {
        // The sign is not part of the id: -3 adds history 3 with its values negated.
        Add(histories_->CheckSignedId(n));
        entries_.back().reversed = n < 0;
        return ReadOk;
    }
    int which = 0;
    if (const int code = command.MatchKeywordList(SetWords, &which, position))
        return code;
    switch (which) {
    case KeyVs: {
        int word = 0;
        if (command.MatchKeywords(KwStepCycle.Text(), &word, position) == ReadOk) {
            SetVersus(nullptr, false);
            break;
        }
        // "vs -4" puts history 4 on the x axis with its values negated.
        n = command.Int(position);
        SetVersus(&histories_->CheckSignedId(n), n <= 0);
        break;
    }
    case KeyXMin:
        ReadLimit(command, position, xMin_, -1e20);
        break;
    case KeyYMin:
        ReadLimit(command, position, yMin_, -1e20);
        break;
    case KeyXMax:
        ReadLimit(command, position, xMax_, 1e20);
        break;
    case KeyYMax:
        ReadLimit(command, position, yMax_, 1e20);
        break;
    case KeyBegin:
        begin_ = command.Int(position);
        break;
    case KeyEnd:
        end_ = command.Int(position);
        break;
    case KeySkip:
        skip_ = command.Int(position);
        break;
    default:
        // "new" drops the limits, begin, end and skip as well as the histories, so options given
        // before it are lost.
        Clear(*histories_);
        break;
    }
    return ReadOk;
}

int HistoryPlotSet::ParseAll(Command &command, int *position) {
    int code;
    // The loop ends on the first code that is not ReadOk, so the result tells why parsing stopped
    // and is never ReadOk.
    while ((code = Parse(command, position)) == ReadOk) {
    }
    return code;
}

void HistoryPlotSet::ParseAndCheck(Command &command, int *position) {
    const int code = ParseAll(command, position);
    if (code != ReadMissing)
        command.CheckParameters(code, position);
}

bool HistoryPlotSet::Rewind() {
    count_ = 0;
    // The cursor starts just before the earliest record of the entries: first records 10 and 4
    // give 3. An entry whose first record is 0 is left out, as it would pull the start down to -1.
    position_ = DefaultEnd;
    for (const HistoryPlotEntry &entry : entries_)
        if (entry.history->firstRecord != 0)
            position_ = std::min(position_, entry.history->firstRecord - 1);
    return Next();
}

// Steps compare as unsigned values, as the store keeps them.
bool HistoryPlotSet::Next() {
    // The buffers have room for every history, not just the selected ones, because values are
    // found by slot. They are sized at each call, as the number of histories can change between
    // reads.
    const std::int32_t size = histories_->Count();
    on_.resize(std::size_t(size));
    values_.resize(std::size_t(size));
    for (;;) {
        std::int32_t step = 0;
        std::int32_t count = 0;
        const std::int32_t next =
            histories_->ReadRecord(position_, step, count, size, on_.data(), values_.data());
        if (next < 0)
            return false;
        position_ = next;
        if (std::uint32_t(step) < std::uint32_t(begin_))
            continue;
        // Counting starts at the begin step, so skip works from there: with begin 10 and skip 2,
        // steps 10 to 13 give 11 and 13. A skip of 0 or 1 takes every record.
        ++count_;
        // The first step past the end stops the whole read, which relies on steps growing from
        // record to record.
        if (std::uint32_t(step) > std::uint32_t(end_))
            return false;
        if (skip_ > 1 && count_ % skip_ != 0)
            continue;
        Take(step, std::min(count, size));
        return true;
    }
}

void HistoryPlotSet::Take(std::int32_t step, std::int32_t present) {
    // A record may hold fewer values than there are histories, so a slot at or past its count has
    // no sample in it.
    const auto sampled = [&](const History &history) {
        return history.slot < present && on_[std::size_t(history.slot)];
    };
    if (versus_) {
        xValid_ = sampled(*versus_);
        xValue_ = xValid_ ? values_[std::size_t(versus_->slot)] : 0.0;
    } else {
        xValue_ = step;
        xValid_ = 1;
    }
    if (versusReversed_)
        xValue_ = -xValue_;
    for (HistoryPlotEntry &entry : entries_) {
        // Without a sample the value is set to 0, which is not data, so readers must test the
        // valid flag first.
        entry.valid = sampled(*entry.history);
        entry.value = entry.valid ? values_[std::size_t(entry.history->slot)] : 0.0;
        if (entry.reversed)
            entry.value = -entry.value;
    }
}

HistoryPlotSet::Range HistoryPlotSet::DataRange() {
    // The ends start crossed so that the first value sets both. When no sample is read, the range
    // comes back with its low ends above its high ends.
    Range range{1e20, 1e20, -1e20, -1e20};
    // The extremes kept in each history spare a pass over the samples, but they serve only when
    // the selection leaves nothing out. With steps 1 to 500, a begin of 100 or an end of 400
    // forces a read, as does a skip above 1.
    bool read = skip_ > 1;
    for (const HistoryPlotEntry &entry : entries_)
        read = read || std::uint32_t(end_) < std::uint32_t(entry.history->lastStep) ||
               std::uint32_t(entry.history->firstStep) < std::uint32_t(begin_);
    if (read) {
        if (entries_.empty() || !Rewind())
            return range;
        do {
            if (xValid_)
                Widen(xValue_, range.xMin, range.xMax);
            for (const HistoryPlotEntry &entry : entries_)
                if (entry.valid)
                    Widen(entry.value, range.yMin, range.yMax);
        } while (Next());
    } else {
        double first = 1e20;
        double last = -1e20;
        for (const HistoryPlotEntry &entry : entries_) {
            const History &history = *entry.history;
            // A first step at the top of the range or a last step of 0 must not stretch the
            // result, so it is replaced by a value that loses the comparison. First steps 1 and
            // 200 with last steps 500 and 300 give 1 to 500.
            first = std::min(first, history.firstStep > DefaultEnd - 1 ? 1e20 : double(history.firstStep));
            last = std::max(last, history.lastStep == 0 ? -1e20 : double(history.lastStep));
            double low = 0.0;
            double high = 0.0;
            Extremes(history.minimum, history.maximum, entry.reversed, low, high);
            range.yMin = std::min(range.yMin, low);
            range.yMax = std::max(range.yMax, high);
        }
        if (versus_)
            Extremes(versus_->minimum, versus_->maximum, versusReversed_, range.xMin, range.xMax);
        else if (!entries_.empty())
            Extremes(first, last, versusReversed_, range.xMin, range.xMax);
    }
    // A fixed limit replaces the end found in the data, whether it widens or narrows the range.
    if (xMin_ > AutomaticMinimum)
        range.xMin = xMin_;
    if (yMin_ > AutomaticMinimum)
        range.yMin = yMin_;
    if (xMax_ < AutomaticMaximum)
        range.xMax = xMax_;
    if (yMax_ < AutomaticMaximum)
        range.yMax = yMax_;
    return range;
}

void HistoryPlotSet::List(Console &console) const {
    console << HistoriesLabel;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const HistoryPlotEntry &entry = entries_[i];
        // Fifteen blanks are as wide as the label before the first history, so later ones line up
        // under it.
        if (i > 0)
            console << String(' ', 15);
        if (entry.reversed)
            console << "-";
        console << IntToString(entry.history->id) << " ";
        if (entry.reversed)
            console << ReversedText << " ";
        console << entry.history->name << "\n";
    }
    if (entries_.empty())
        console << "\n";
    console << VersusLabelText << VersusLabel() << "\n";
    console << BeginLabel << IntToString(begin_) << "\n";
    console << EndLabel << IntToString(end_) << "\n";
    console << SkipLabel << IntToString(skip_) << "\n";
}

void HistoryPlotSet::WriteBlock(std::ostream &out, std::int32_t first, std::int32_t count) {
    out << Column(VersusLabel());
    for (std::int32_t i = first; i < first + count; ++i)
        out << Column(EntryLabel(i));
    out << "\n";
    // The loop runs once more than there are entries, for the x column.
    for (std::int32_t i = 0; i <= count; ++i)
        out << "------------ ";
    out << "\n";
    for (bool more = Rewind(); more; more = Next()) {
        if (!xValid_ || !InXLimits(xValue_))
            continue;
        std::string line = Number(xValue_);
        for (std::int32_t i = first; i < first + count; ++i) {
            const HistoryPlotEntry &entry = entries_[std::size_t(i)];
            // A missing value, or one outside the limits, leaves 13 blanks, as wide as a blank and
            // a number, so the columns after it stay in place.
            line += entry.valid && InYLimits(entry.value) ? " " + Number(entry.value) : std::string(13, ' ');
        }
        out << line << "\n";
    }
}

void HistoryPlotSet::DumpColumns(Console &console) {
    // Each block reads the samples again from the start and repeats the x column; the last block
    // takes the entries left over.
    for (std::int32_t first = 0; first < Count(); first += BlockColumns)
        WriteBlock(console, first, std::min(BlockColumns, Count() - first));
    console.flush();
}

void HistoryPlotSet::WriteColumns(File &file) {
    std::ostringstream text;
    WriteBlock(text, 0, Count());
    const std::string written = text.str();
    file.Write(written.data(), int(written.size()));
}

void HistoryPlotSet::Save(File &stream) const {
    stream.WriteI32(Count());
    for (const HistoryPlotEntry &entry : entries_) {
        stream.WriteU8(entry.reversed);
        stream.WriteU8(entry.valid);
        stream.WriteF64(entry.value);
        stream.WriteI32(entry.history->Index());
        stream.WriteI32(entry.style);
    }
    stream.WriteU8(versusReversed_);
    // Index 0 stands for no versus history, and Resolve reads it that way.
    stream.WriteI32(versus_ ? versus_->Index() : 0);
    for (std::int32_t value : {begin_, end_, skip_})
        stream.WriteI32(value);
    for (double limit : {xMin_, yMin_, xMax_, yMax_})
        stream.WriteF64(limit);
}

void HistoryPlotSet::Restore(File &stream) {
    Clear(*histories_);
    const std::int32_t count = stream.ReadI32();
    // An entry takes 18 bytes: 1 and 1 for the flags, 8 for the value, 4 for the index and 4 for
    // the style. A change to the layout in Save must change this number too.
    stream.CheckCount(count, 18);
    for (std::int32_t i = 0; i < count; ++i) {
        HistoryPlotEntry entry;
        entry.reversed = stream.ReadU8();
        entry.valid = stream.ReadU8();
        entry.value = stream.ReadF64();
        // Only the index is known at this point. EntryLabel, Rewind and Save follow the history
        // pointer, so they must wait for Resolve.
        entry.savedIndex = stream.ReadI32();
        entry.style = stream.ReadI32();
        entries_.push_back(entry);
    }
    versusReversed_ = stream.ReadU8();
    versusIndex_ = stream.ReadI32();
    for (std::int32_t *value : {&begin_, &end_, &skip_})
        *value = stream.ReadI32();
    for (double *limit : {&xMin_, &yMin_, &xMax_, &yMax_})
        *limit = stream.ReadF64();
}

void HistoryPlotSet::Resolve() {
    // Each pointer is overwritten from the saved index, which Add does not set, so this is for a
    // set just restored. Entries whose history is not found are then removed, and a versus history
    // not found leaves the step on the x axis.
    for (HistoryPlotEntry &entry : entries_)
        entry.history = histories_->HistoryAt(entry.savedIndex);
    std::erase_if(entries_, [](const HistoryPlotEntry &entry) { return entry.history == nullptr; });
    versus_ = versusIndex_ ? histories_->HistoryAt(versusIndex_) : nullptr;
}

void HistoryPlotSet::CopyFrom(const HistoryPlotSet &other) {
    // This empties the set before the other one is read, so the other must be a different set. It
    // must also be resolved, because its history pointers are followed below.
    Clear(*other.histories_);
    for (const HistoryPlotEntry &entry : other.entries_) {
        Add(*entry.history);
        // The sign and the style are copied but not the current sample, which Next fills in.
        entries_.back().reversed = entry.reversed;
        entries_.back().style = entry.style;
    }
    versus_ = other.versus_;
    versusReversed_ = other.versusReversed_;
    begin_ = other.begin_;
    end_ = other.end_;
    skip_ = other.skip_;
    xMin_ = other.xMin_;
    yMin_ = other.yMin_;
    xMax_ = other.xMax_;
    yMax_ = other.yMax_;
    position_ = other.position_;
}
