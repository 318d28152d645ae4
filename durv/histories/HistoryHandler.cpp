/*
 * Keeps the histories and the file of their samples, and runs the "history" commands. Each word
 * goes to the built-in keywords first, then to the program's own keyword hook, and last to the
 * history prototypes, one of which may make a new history from it. TakeSample evaluates the
 * histories that are on, appends one record and updates their limits. A history's slot is its
 * place in the records, so histories are added at the end and deleted all together. Listeners are
 * told of additions, renames, purges, deletions and samples.
 */
#include "durv/histories/HistoryHandler.h"

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const Keyword KwHistory("history", "Library History Commands");
const Keyword KwRange("range", "Library History Commands");
const Keyword KwDelete("delete", "Library History Commands");
const Keyword KwReset("reset", "Library History Commands");
const Keyword KwPurge("purge", "Library History Commands");
const Keyword KwLimits("limits", "Library History Commands");
const Keyword KwId("id", "Library History Commands");
const Keyword KwPrint("print", "Library History Commands");
const Keyword KwRename("rename", "Library History Commands");
const Keyword KwNstep("nstep", "Library History Commands");

const ErrorMessage AlreadyExists("History %1 already exists");
const ErrorMessage DoesNotExist("History %1 does not exist");
const ErrorMessage ChangeWhileSampling("Histories cannot change while they are sampled");

const GeneralMessage
    LimitsHeader(" ID  Name                           MinStep MaxStep  Min. Value   Max. Value\n"
                 "---- ------------------------------ ------- ------- ------------ ------------\n");
const GeneralMessage
    PositionsHeader(" ID  Name                             Position\n"
                    "---- -------------------------------  --------------------------------------\n");
const GeneralMessage UpdateRateLabel(" Hist. Update Rate: ");

// The values are the places in BaseTable counted from 1, which is what MatchKeywordList answers; a
// new keyword must go in at the same place in both.
enum BaseKeyword {
    KeyRange = 1,
    KeyDelete,
    KeyReset,
    KeyPurge,
    KeyLimits,
    KeyId,
    KeyPrint,
    KeyRename,
    KeyNstep
};

const Message *const *CommandWords() {
    static const Message *const table[] = {&KwHistory, nullptr};
    return table;
}

const Message *const *BaseTable() {
    static const Message *const table[] = {&KwRange, &KwDelete, &KwReset,  &KwPurge, &KwLimits,
                                           &KwId,    &KwPrint,  &KwRename, &KwNstep, nullptr};
    return table;
}

// printf into a std::string (numbers in the C locale).
template <class... Args> std::string Format(const char *format, Args... args) {
    // The first call measures the text and the second writes it; the extra 1 is room for the
    // closing zero that the string keeps after its last character.
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Id and the first 30 characters of the name.
std::string IdAndName(const History &history) {
    return Format("%4d %-30.30s", static_cast<int>(history.id), history.name.Text());
}

std::string PlaceText(double place[3], bool twoD) {
    std::string text = Format("(%12.4e,%12.4e", place[0], place[1]);
    if (!twoD)
        text += Format(",%12.4e", place[2]);
    return text + ")";
}

} // namespace

HistoryHandler::HistoryHandler() = default;

// Listeners are told last, when the list is already empty. The pending id and the sample interval
// are not touched.
void HistoryHandler::Reset() {
    histories_.Clear();
    file_.Close();
    notifier_.Fire(AllDeleted, nullptr);
}

int HistoryHandler::ProcessCommand(Command &command, InputStack &input, Console &console) {
    int which = 0;
    int position = 0;
    // Matching on a local position leaves the command where it was when the word is not "history".
    if (command.MatchKeywordList(CommandWords(), &which, &position) != ReadOk)
        return ReadUnrecognized;
    command.SetPosition(position);
    // One line may hold several requests: "history nstep 10 purge" does both. The loop ends
    // because whatever handles a word moves the command's position past it.
    while (command.HasMore()) {
        if (RunBaseKeyword(command, console))
            continue;
        if (programKeywords_ && programKeywords_(*this, command, input, console))
            continue;
        Define(command, console);
    }
    return ReadOk;
}

bool HistoryHandler::RunBaseKeyword(Command &command, Console &console) {
    int which = 0;
    // On no match the same word is left for the program's keywords and the prototypes.
    if (command.MatchKeywordList(BaseTable(), &which) != ReadOk)
        return false;
    switch (which) {
    case KeyRange:
    case KeyLimits:
        PrintLimits(console);
        break;
    case KeyDelete:
    case KeyReset:
        RefuseChangeWhileSampling();
        Reset();
        break;
    // Unlike delete and reset, purge keeps the histories and drops just their samples.
    case KeyPurge:
        RefuseChangeWhileSampling();
        Purge();
        break;
    case KeyId:
        // Held for the next history that is added, which may be defined later on the same line or
        // on another one.
        pendingId_ = ReadOptionalObjectId(command);
        break;
    case KeyPrint:
        PrintPositions(console);
        break;
    case KeyRename: {
        // The id is read in its own statement because C++ does not fix the order in which
        // arguments are evaluated; the name must be read after it.
        const std::int32_t id = command.Int();
        Rename(id, command.Text());
        break;
    }
    case KeyNstep:
        SetSampleInterval(command.Int());
        break;
    default:
        break;
    }
    return true;
}

// A history's value may come from a DURV function that runs commands: the list the sample walks
// must stay as it is.
void HistoryHandler::RefuseChangeWhileSampling() const {
    if (sampling_)
        throw TVRExcept(ChangeWhileSampling.Text());
}

void HistoryHandler::Define(Command &command, Console &console) {
    RefuseChangeWhileSampling();
    const HistoryPrototypes &prototypes = HistoryPrototypes::Instance();
    // The first prototype that answers a history wins, so registration order settles words that
    // more than one kind would accept.
    for (std::uint32_t i = 0; i < prototypes.Count(); ++i) {
        if (History *history = prototypes.At(i)->Create(command, console)) {
            Add(history);
            return;
        }
    }
    command.CheckParameters(ReadUnrecognized);
    // Processes that report no parameter errors drop the rest of the line.
    command.SetPosition(command.TokenCount());
}

int HistoryHandler::PrintCommand(Command &command, InputStack &, Console &console) {
    int which = 0;
    if (const int code = command.MatchKeywordList(CommandWords(), &which))
        return code;
    PrintPositions(console);
    return ReadOk;
}

void HistoryHandler::ListSettings(Console &console) {
    console << UpdateRateLabel.Text() << Format("%10d", static_cast<int>(sampleInterval_)) << '\n';
}

// Restore reads in this same order. The length is written twice: first as the file object reports
// it, then as the number of record bytes that follow, which is 0 when the file is closed.
void HistoryHandler::Save(File &stream) {
    histories_.Save(stream);
    stream.WriteI32(file_.Length());
    stream.WriteI32(file_.ReadPosition());
    stream.WriteI32(pendingId_);
    stream.WriteI32(sampleInterval_);
    stream.WriteI32(file_.IsOpen() ? file_.Length() : 0);
    if (file_.IsOpen())
        file_.CopyTo(stream);
}

void HistoryHandler::Restore(File &stream) {
    Reset();
    histories_.Restore(stream);
    const std::int32_t length = stream.ReadI32();
    const std::int32_t readPosition = stream.ReadI32();
    // A damaged file's pending id that is no id is none.
    const std::int32_t pending = stream.ReadI32();
    pendingId_ = IsObjectId(pending) ? pending : 0;
    // Goes through the setter, so a stored interval below 1 becomes 1.
    SetSampleInterval(stream.ReadI32());
    file_.Close();
    // This length stands only when no records follow; otherwise CopyFrom starts again from 0 and
    // counts the records it copies. The read position is not changed by the copy.
    file_.SetLength(length);
    file_.SetReadPosition(readPosition);
    const std::int32_t copied = stream.ReadI32();
    if (copied < 0)
        throw File::ReadExcept(stream);
    if (copied != 0)
        file_.CopyFrom(stream, copied);
}

// Runs as a separate pass after Restore, since a history may refer to an object that is restored
// later than itself.
void HistoryHandler::Relink() { histories_.RelinkAll(); }

void HistoryHandler::TakeSample(std::int32_t step) {
    if (!file_.IsOpen())
        file_.Create();
    // Every value is taken before anything is written, so that a failing value leaves no part record.
    sampleOn_.assign(static_cast<std::size_t>(Count()), 0);
    // A history that is off still fills its slot, with flag 0 and value 0.0, so the places of the
    // others do not shift.
    sampleValues_.assign(static_cast<std::size_t>(Count()), 0.0);
    std::size_t i = 0;
    // The flag must be cleared on the failing path too, or every later definition, delete and
    // purge would be refused.
    sampling_ = true;
    try {
        for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h), ++i) {
            if (h->on) {
                sampleOn_[i] = 1;
                sampleValues_[i] = h->Value();
            }
        }
    } catch (...) {
        sampling_ = false;
        throw;
    }
    sampling_ = false;
    // Append raises FullExcept before it writes, so a full file leaves the limits below unchanged.
    const std::int32_t offset = file_.Append(step, sampleOn_, sampleValues_);
    i = 0;
    for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h), ++i) {
        // Uses the flag noted when the values were taken, not h->on, which a function run by Value
        // could have changed since.
        if (sampleOn_[i])
            h->TakeIn(step, sampleValues_[i]);
        // The offset is stored plus 1 because the first record lies at offset 0, and 0 already
        // means none. Histories that are off get it too, as the record holds their slot.
        if (h->firstRecord == 0)
            h->firstRecord = offset + 1;
    }
    notifier_.Fire(Sampled, nullptr);
}

void HistoryHandler::SetSampleInterval(std::int32_t interval) {
    sampleInterval_ = interval < 1 ? 1 : interval;
}

void HistoryHandler::AddListener(Listener &listener, std::int32_t datum) {
    notifier_.Subscribe(listener, datum);
}

// Takes ownership of the history, and deletes it when its id is already in use. An id set on the
// history comes first, then the pending id, then the lowest free one: with 1, 2 and 5 in use, the
// new history gets 3.
void HistoryHandler::Add(History *history) {
    if (history->id == 0)
        history->id = pendingId_;
    if (history->id == 0) {
        history->id = 1;
        while (FindById(history->id) != nullptr)
            ++history->id;
    } else if (FindById(history->id) != nullptr) {
        // Copied first, because the message needs the id after the history is deleted.
        const std::int32_t id = history->id;
        delete history;
        throw TVRExcept(FormatMessageArgs(AlreadyExists.Text(), IntToString(id).Text()));
    }
    // Taken before the append, so slots count from 0.
    history->slot = Count();
    histories_.Append(history);
    pendingId_ = 0;
    notifier_.Fire(Added, history);
}

History *HistoryHandler::FindById(std::int32_t id) const {
    for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h))
        if (h->id == id)
            return h;
    return nullptr;
}

History &HistoryHandler::CheckId(std::int32_t id) const {
    History *history = FindById(id);
    if (history == nullptr)
        throw TVRExcept(FormatMessageArgs(DoesNotExist.Text(), IntToString(id).Text()));
    return *history;
}

// The sign is ignored in the search, so -3 finds history 3, while the message shows the number as
// given. Negating in 64 bits matters for -2147483648, whose positive value does not fit 32 bits
// and is reported as not existing.
History &HistoryHandler::CheckSignedId(std::int32_t n) const {
    const std::int64_t id = n < 0 ? -std::int64_t(n) : n;
    History *history = id <= INT32_MAX ? FindById(std::int32_t(id)) : nullptr;
    if (history == nullptr)
        throw TVRExcept(FormatMessageArgs(DoesNotExist.Text(), IntToString(n).Text()));
    return *history;
}

// Counts from 0. A negative n skips the loop and fails the last test, and an n past the end runs
// out of histories; both give null.
History *HistoryHandler::HistoryByPosition(std::int32_t n) const {
    History *h = histories_.First();
    for (; h != nullptr && n > 0; --n)
        h = HistoryList::NextOf(h);
    return n == 0 ? h : nullptr;
}

History *HistoryHandler::HistoryAt(std::int32_t index) {
    return static_cast<History *>(histories_.At(static_cast<std::uint32_t>(index)));
}

// Switches such histories off instead of removing them, so the slots of the others still match the
// records.
void HistoryHandler::DisableInvalid() {
    for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h))
        if (!h->IsTargetValid())
            h->on = 0;
}

// Closing deletes the samples, and the next TakeSample creates a new file. The limits must go with
// them, because firstRecord is an offset into the old file.
void HistoryHandler::Purge() {
    file_.Close();
    for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h))
        h->ResetLimits();
    notifier_.Fire(Purged, nullptr);
}

// CheckId raises its error before anything changes, so an unknown id causes no notification.
void HistoryHandler::Rename(std::int32_t id, const String &name) {
    History &history = CheckId(id);
    history.name = name;
    notifier_.Fire(Renamed, &history);
}

std::int32_t HistoryHandler::ReadRecord(std::int32_t position, std::int32_t &step, std::int32_t &count,
                                        std::int32_t capacity, std::uint8_t *on, double *values) {
    return file_.ReadRecord(position, step, count, capacity, on, values);
}

// A history not yet sampled shows its initial limits: steps 1000000000 and 0, minimum 1e20 and
// maximum -1e20.
void HistoryHandler::PrintLimits(Console &console) {
    PaginationScope scope(console);
    console << LimitsHeader.Text();
    for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h))
        console << IdAndName(*h)
                << Format(" %7d %7d %12.4e %12.4e\n", static_cast<int>(h->firstStep),
                          static_cast<int>(h->lastStep), h->minimum, h->maximum);
}

void HistoryHandler::PrintPositions(Console &console) {
    PaginationScope scope(console);
    console << PositionsHeader.Text();
    for (History *h = histories_.First(); h != nullptr; h = HistoryList::NextOf(h)) {
        console << IdAndName(*h);
        double place[3] = {0.0, 0.0, 0.0};
        // A history that answers no position is listed by id and name alone.
        if (h->Position(place))
            console << ' ' << PlaceText(place, h->PositionIs2D());
        console << '\n';
    }
}

// Built at the first call and shared by all callers.
HistoryHandler &TheHistoryHandler() {
    static HistoryHandler handler;
    return handler;
}
