/*
 * Drives a HistoryHandler as the program does: "history" lines create and configure histories,
 * TakeSample appends a record of their values, and ReadRecord, the listings and the limit fields
 * show what was kept. FakeHistory supplies values that a test sets by hand before sampling, and
 * real DURV histories join in where symbols matter. The DURV state, the prototypes and the program
 * console are shared by the run, so the fixture clears the state before and after a test and
 * console output is captured for one call at a time.
 */
#include "durv/histories/HistoryHandler.h"

#include <gtest/gtest.h>

#include "durv/histories/DurvHistory.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

// A history of a settable quantity on an object that can disappear: "fake" defines one.
class FakeHistory : public History {
public:
    // Static, so all fakes sample the same number; a test sets it just before TakeSample.
    static double value;
    explicit FakeHistory(bool prototype = false) : History(prototype) { name = String("Fake"); }
    std::int32_t TypeId() override { return 900; }
    double Value() override { return value; }
    // Called on the prototype. A null result means the next word is not "fake" and no history was
    // made; otherwise the new history is an ordinary one, not a prototype.
    History *Create(Command &command, Console &) override {
        if (command.MatchKeywords("fake", &which_) != ReadOk)
            return nullptr;
        return new FakeHistory();
    }
    History *Clone() override { return new FakeHistory(); }
    bool Position(double place[3]) override {
        place[0] = 1.5;
        place[1] = -2.0;
        place[2] = 3e-7;
        return true;
    }
    // A test clears the flag to play a vanished object. Nothing happens to the history until
    // DisableInvalid asks.
    bool IsTargetValid() override { return valid; }
    bool valid = true;

private:
    int which_ = 0;
};
double FakeHistory::value = 0.0;

// The DURV prototype first, as the program registers it.
void RegisterPrototypes() {
    RegisterDurvHistoryPrototype();
    // Built on the first call and kept to the end of the run, so SetUp can call this before each
    // test without adding a second fake prototype.
    static FakeHistory fake(true);
}

class HistoryHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPrototypes();
        // A symbol named "fake" left over from another test would take the word "fake" away from
        // FakeHistory, because the DURV prototype is asked first.
        TheDurvState().Clear();
        FakeHistory::value = 0.0;
    }
    void TearDown() override {
        TheDurvState().Clear();
        InstallRunTime(); // the runner the DURV state put in place, which the later tests need
    }
    // Runs a "history" line; answers the console text.
    std::string Run(HistoryHandler &handler, const char *line) {
        CapturedConsole captured;
        TestProgram &program = TestProgram::Get();
        // The line must be accepted in full; tests that expect an exception call ProcessCommand
        // themselves.
        EXPECT_EQ(handler.ProcessCommand(program.Line(line), program.input, program.console), ReadOk);
        return captured.Text();
    }
    static std::string Listing(HistoryHandler &handler) {
        CapturedConsole captured;
        handler.PrintLimits(TestProgram::Get().console);
        handler.PrintPositions(TestProgram::Get().console);
        return captured.Text();
    }
    static std::vector<std::int32_t> Ids(HistoryHandler &handler) {
        std::vector<std::int32_t> ids;
        // Position order is the order of creation, not of ids, and the first position past the end
        // gives null.
        for (int i = 0; History *h = handler.HistoryByPosition(i); ++i)
            ids.push_back(h->id);
        return ids;
    }
    struct Record {
        std::int32_t offset, step, count;
        std::vector<std::uint8_t> on;
        std::vector<double> values;
    };
    static std::vector<Record> Records(HistoryHandler &handler) {
        std::vector<Record> records;
        std::int32_t position = 0;
        while (true) {
            // Room for 8 histories, which is also the limit passed to ReadRecord; the tests that
            // read records stay below it.
            Record r{position, 0, 0, std::vector<std::uint8_t>(8), std::vector<double>(8)};
            const std::int32_t next =
                handler.ReadRecord(position, r.step, r.count, 8, r.on.data(), r.values.data());
            // A negative result marks the end of the file, and the record prepared for this round
            // is dropped. Otherwise the result is the offset of the next record.
            if (next < 0)
                return records;
            // Cut the buffers down to the slots this record really has, so that tests can compare
            // whole vectors.
            r.on.resize(std::size_t(r.count));
            r.values.resize(std::size_t(r.count));
            records.push_back(r);
            position = next;
        }
    }
};

TEST_F(HistoryHandlerTest, IdsAreFirstFreeOrPending) {
    HistoryHandler handler;
    Run(handler, "history fake fake");
    Run(handler, "hist id 5 fake");
    Run(handler, "history fake");
    // The third history took the requested 5, and the fourth went back to the lowest free id, 3.
    EXPECT_EQ(Ids(handler), (std::vector<std::int32_t>{1, 2, 5, 3}));
    EXPECT_EQ(handler.HistoryByPosition(3)->slot, 3);
    EXPECT_EQ(handler.HistoryByPosition(4), nullptr);

    TestProgram &program = TestProgram::Get();
    EXPECT_THROW(handler.ProcessCommand(program.Line("history id 2 fake"), program.input, program.console),
                 TVRExcept);
    EXPECT_EQ(ErrorText(), "History 2 already exists");
    EXPECT_EQ(handler.Count(), 4);
    // The pending id is spent only when a history is added: it refuses the next one too.
    EXPECT_THROW(handler.ProcessCommand(program.Line("history fake"), program.input, program.console),
                 TVRExcept);
    // An id of 0 withdraws the pending 2, so the lowest free id is used again: 1, 2, 3 and 5 are
    // taken, which gives 4.
    Run(handler, "history id 0 fake");
    EXPECT_EQ(Ids(handler), (std::vector<std::int32_t>{1, 2, 5, 3, 4}));
}

TEST_F(HistoryHandlerTest, BaseKeywordsAndTheirErrors) {
    HistoryHandler handler;
    TestProgram &program = TestProgram::Get();
    // A line that is not a history command is reported by the return value, without an exception,
    // unlike a bad word after "history".
    EXPECT_EQ(handler.ProcessCommand(program.Line("cycle 5"), program.input, program.console),
              ReadUnrecognized);
    // An interval of 0 is raised to 1.
    Run(handler, "history nstep 0");
    EXPECT_EQ(handler.SampleInterval(), 1);
    Run(handler, "history nstep 25 fake rename 1 'New name'");
    EXPECT_EQ(handler.SampleInterval(), 25);
    EXPECT_STREQ(handler.FindById(1)->name.Text(), "New name");
    EXPECT_THROW(handler.ProcessCommand(program.Line("history rename 7 x"), program.input, program.console),
                 TVRExcept);
    EXPECT_EQ(ErrorText(), "History 7 does not exist");
    EXPECT_THROW(handler.ProcessCommand(program.Line("history nosuch"), program.input, program.console),
                 UnrecognizedExcept);
    EXPECT_EQ(ErrorText(), "Unrecognized parameter 1 (nosuch)");
    EXPECT_THROW(handler.CheckId(3), TVRExcept);
    EXPECT_EQ(&handler.CheckId(1), handler.FindById(1));

    CapturedConsole captured;
    handler.ListSettings(program.console);
    EXPECT_EQ(captured.Text(), " Hist. Update Rate:         25\n");
}

TEST_F(HistoryHandlerTest, RecordsGrowWithHistoriesAddedMidRun) {
    HistoryHandler handler;
    Run(handler, "history fake fake");
    for (int step = 10; step <= 30; step += 10) {
        // Gives 5, 10 and 15 at steps 10, 20 and 30.
        FakeHistory::value = step * 0.5;
        handler.TakeSample(step);
    }
    Run(handler, "history fake");
    History *third = handler.FindById(3);
    EXPECT_EQ(third->slot, 2);
    // Zero means not sampled yet. Offsets are stored plus one so that a record at offset 0 can be
    // told from none.
    EXPECT_EQ(third->firstRecord, 0);
    FakeHistory::value = -1.0;
    handler.TakeSample(40);

    const std::vector<Record> records = Records(handler);
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].count, 2);
        // A record takes 8 bytes plus 9 for each history, so two histories make 26 bytes and the
        // records start at 0, 26 and 52.
        EXPECT_EQ(records[i].offset, i * (8 + 9 * 2));
        EXPECT_EQ(records[i].values, (std::vector<double>{records[i].step * 0.5, records[i].step * 0.5}));
    }
    EXPECT_EQ(records[3].step, 40);
    EXPECT_EQ(records[3].count, 3);
    EXPECT_EQ(records[3].on, (std::vector<std::uint8_t>{1, 1, 1}));
    // The fourth record holds three histories, 8 + 27 = 35 bytes. It starts at 78 and the file
    // ends at 113.
    EXPECT_EQ(handler.FileLength(), 3 * 26 + 35);
    EXPECT_EQ(third->firstRecord, records[3].offset + 1);
    EXPECT_EQ(handler.FindById(1)->firstRecord, 1);
    EXPECT_EQ(handler.FindById(1)->firstStep, 10);
    EXPECT_EQ(handler.FindById(1)->lastStep, 40);
    // The limits span all four samples: the lowest is the -1 of step 40, the highest the 15 of
    // step 30.
    EXPECT_EQ(handler.FindById(1)->minimum, -1.0);
    EXPECT_EQ(handler.FindById(1)->maximum, 15.0);
    EXPECT_EQ(third->firstStep, 40);
}

TEST_F(HistoryHandlerTest, InvalidTargetsAreSwitchedOff) {
    HistoryHandler handler;
    Run(handler, "history fake fake");
    FakeHistory::value = 2.0;
    handler.TakeSample(1);
    auto *gone = static_cast<FakeHistory *>(handler.FindById(2));
    gone->valid = false;
    handler.DisableInvalid();
    EXPECT_EQ(gone->on, 0);
    EXPECT_EQ(handler.FindById(1)->on, 1);
    FakeHistory::value = 7.0;
    handler.TakeSample(2);

    const std::vector<Record> records = Records(handler);
    ASSERT_EQ(records.size(), 2u);
    // The switched off history keeps its slot with flag 0 and value 0.0, so the slots of the
    // others do not move. Its limits stay at the last real sample, and the 0.0 does not count as a
    // minimum or maximum.
    EXPECT_EQ(records[1].on, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(records[1].values, (std::vector<double>{7.0, 0.0}));
    EXPECT_EQ(gone->maximum, 2.0);
    EXPECT_EQ(gone->lastStep, 1);
    EXPECT_EQ(handler.FindById(1)->maximum, 7.0);
}

TEST_F(HistoryHandlerTest, ListingFormats) {
    HistoryHandler handler;
    Run(handler, "history fake rename 1 'A name longer than thirty characters'");
    FakeHistory::value = 123.456;
    handler.TakeSample(20);
    // Names are cut to 30 characters, and 123.456 is rounded to four decimals of its mantissa.
    EXPECT_EQ(Listing(handler),
              " ID  Name                           MinStep MaxStep  Min. Value   Max. Value\n"
              "---- ------------------------------ ------- ------- ------------ ------------\n"
              "   1 A name longer than thirty char      20      20   1.2346e+02   1.2346e+02\n"
              " ID  Name                             Position\n"
              "---- -------------------------------  --------------------------------------\n"
              "   1 A name longer than thirty char (  1.5000e+00, -2.0000e+00,  3.0000e-07)\n");
    // "range" and "limits" list the limits; "print" and PRINT HISTORY the positions.
    EXPECT_NE(Run(handler, "history range").find("MinStep"), std::string::npos);
    TestProgram &program = TestProgram::Get();
    CapturedConsole captured;
    EXPECT_EQ(handler.PrintCommand(program.Line("hist"), program.input, program.console), ReadOk);
    EXPECT_NE(captured.Text().find("Position"), std::string::npos);
}

TEST_F(HistoryHandlerTest, PurgeKeepsHistoriesAndResetResetsAll) {
    HistoryHandler handler;
    struct Events : Listener {
        std::vector<std::int32_t> codes;
        void OnNotify(Notifier &, std::int32_t, std::int32_t code, void *) override { codes.push_back(code); }
    } events;
    handler.AddListener(events, 0);
    Run(handler, "history fake rename 1 x");
    handler.TakeSample(5);
    Run(handler, "history purge");
    ASSERT_EQ(handler.Count(), 1);
    History *h = handler.FindById(1);
    // The starting limits are inverted, with the first step and minimum very high and the last
    // step and maximum very low, so that the next sample replaces them all.
    EXPECT_EQ(h->firstStep, 1000000000);
    EXPECT_EQ(h->lastStep, 0);
    EXPECT_EQ(h->firstRecord, 0);
    EXPECT_EQ(h->minimum, 1e20);
    EXPECT_EQ(h->maximum, -1e20);
    EXPECT_TRUE(Records(handler).empty());
    handler.TakeSample(6);
    EXPECT_EQ(Records(handler).size(), 1u);
    // The purge emptied the file, so the new record is at offset 0 again, stored as 1.
    EXPECT_EQ(h->firstRecord, 1);
    Run(handler, "history delete");
    EXPECT_EQ(handler.Count(), 0);
    EXPECT_TRUE(Records(handler).empty());
    // In order: 0 for the added history, 3 for the rename, 1 for the sample at step 5, 2 for the
    // purge, 1 for the sample at step 6 and 4 for the delete.
    EXPECT_EQ(events.codes, (std::vector<std::int32_t>{0, 3, 1, 2, 1, 4}));
}

TEST_F(HistoryHandlerTest, SaveRestoreGivesTheSameRecordsLimitsAndListing) {
    // The symbol must exist before the "history" line names it, or no prototype would accept the
    // word.
    Symbol *count = Durv::LookupSymbol("count", 5, true);
    HistoryHandler handler;
    Run(handler, "history fake id 4 count nstep 3");
    // The id stays pending across lines, and the fake added after the loop takes it. The saved
    // file thus has records of two slots followed by records of three.
    Run(handler, "history id 9");
    for (int step = 3; step <= 12; step += 3) {
        FakeHistory::value = step * step;
        count->value.SetFloat(-step);
        handler.TakeSample(step);
    }
    Run(handler, "history fake");
    handler.TakeSample(15);
    // The last record then carries a flag of 0 among set ones, so the save covers that case too.
    static_cast<FakeHistory *>(handler.FindById(1))->valid = false;
    handler.DisableInvalid();
    handler.TakeSample(18);

    // The symbols go first, as the DURV section precedes the histories.
    List::NumberAll();
    MemoryStream saved;
    TheDurvState().symbols.Save(saved);
    handler.Save(saved);
    // Taken before the restore, which changes the DURV state that both handlers use.
    const std::string listing = Listing(handler);
    const std::vector<Record> records = Records(handler);

    HistoryHandler restored;
    // Restore in the order of saving. Relinking waits until both sections are read, and the index
    // tables are freed only after that, since relinking turns saved indexes back into pointers.
    TheDurvState().symbols.Restore(saved);
    restored.Restore(saved);
    TheDurvState().symbols.RelinkAll();
    restored.Relink();
    List::FreeIndexTables();
    EXPECT_TRUE(saved.AtEnd());
    // Saving the restored handler, before anything reads it, writes the very same bytes.
    List::NumberAll();
    MemoryStream resaved;
    TheDurvState().symbols.Save(resaved);
    restored.Save(resaved);
    EXPECT_EQ(resaved.bytes, saved.bytes);
    EXPECT_EQ(Listing(restored), listing);
    EXPECT_EQ(restored.SampleInterval(), 3);
    // The history must point at the very symbol that a lookup now finds, not at another of the
    // same name.
    EXPECT_EQ(static_cast<DurvHistory *>(restored.FindById(4))->GetSymbol(),
              Durv::LookupSymbol("count", 5, false));
    // The flag comes from the file: a newly made FakeHistory is valid and would be on.
    EXPECT_EQ(restored.FindById(1)->on, 0);
    const std::vector<Record> again = Records(restored);
    ASSERT_EQ(again.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(again[i].step, records[i].step);
        EXPECT_EQ(again[i].on, records[i].on);
        EXPECT_EQ(again[i].values, records[i].values);
    }
    EXPECT_EQ(restored.FileLength(), handler.FileLength());
}

TEST_F(HistoryHandlerTest, RestoreRefusesARecordPastTheSavedLength) {
    HistoryHandler handler;
    Run(handler, "history fake");
    handler.TakeSample(1);
    List::NumberAll();
    MemoryStream saved;
    handler.Save(saved);
    // The copied length (last field before the record) one byte short of the record.
    std::vector<std::uint8_t> bytes = saved.bytes;
    // With one history the record is 8 + 9 = 17 bytes and ends the stream, and the 4 byte length
    // stands just before it.
    const std::size_t lengthField = bytes.size() - 17 - 4;
    // Changes the low byte of the length from 17 to 16.
    bytes[lengthField] = 16;
    MemoryStream damaged;
    damaged.Load(bytes);
    HistoryHandler restored;
    EXPECT_THROW(restored.Restore(damaged), File::ReadExcept);
}

TEST_F(HistoryHandlerTest, DurvHistoriesNameTheirSymbolAndSampleFunctions) {
    Symbol *plain = Durv::LookupSymbol("level", 5, true);
    Symbol *calls = Durv::LookupSymbol("calls", 5, true);
    DurvStatement header(DurvStatement::Header);
    // Having code makes the symbol a function, which shows in the history's name. The statement is
    // never run, as the runner below replaces the execution.
    calls->code = &header;
    // The run time's part: running the function counts its calls.
    DurvSymbol::SetFunctionRunner([](Symbol *s) { s->value.SetInt(s->value.GetIntInRange(0, 1000) + 1); });

    HistoryHandler handler;
    // "fake" is also a symbol: the DURV prototype is asked first.
    Durv::LookupSymbol("fake", 4, true)->value.SetFloat(0.25);
    Run(handler, "history calls level fake");
    EXPECT_STREQ(handler.FindById(1)->name.Text(), "calls (DURV Function)");
    EXPECT_STREQ(handler.FindById(2)->name.Text(), "level (DURV Symbol)");
    // Both prototypes could accept "fake"; the type shows that the DURV one got it.
    EXPECT_EQ(handler.FindById(3)->TypeId(), DurvHistory::Type);
    EXPECT_STREQ(DurvHistory().name.Text(), "Null DURV Symbol");
    EXPECT_EQ(DurvHistory().Value(), 0.0);

    for (int step = 10; step <= 30; step += 10)
        handler.TakeSample(step);
    std::vector<double> sampled;
    for (const Record &r : Records(handler))
        sampled.push_back(r.values[0]);
    // The counter goes up by one per sample, so the function runs exactly once each time. Two runs
    // would give 2, 4, 6.
    EXPECT_EQ(sampled, (std::vector<double>{1, 2, 3}));

    plain->value.SetText("not a number");
    EXPECT_THROW(handler.TakeSample(40), DurvExcept);
    // A value that cannot be read as a number stops the sample before a record is written, so the
    // file still holds three.
    EXPECT_EQ(Records(handler).size(), 3u);
    // The statement is local to this test, and the symbol outlives it until TearDown clears the
    // state.
    calls->code = nullptr;
}

TEST(HistoryFile, RefusesToPassTheLargest32BitOffset) {
    HistoryFile file;
    file.Create();
    // Two histories need 26 bytes, so from here the record would end one byte past the limit. The
    // refusal leaves the length alone.
    file.SetLength(2147483647 - 25);
    EXPECT_THROW(file.Append(1, {1, 1}, {1.0, 2.0}), HistoryFile::FullExcept);
    EXPECT_EQ(file.Length(), 2147483647 - 25);
    file.SetLength(2147483647 - 26);
    // One byte lower the record ends exactly on the limit and is accepted; Append returns the
    // offset where it starts.
    EXPECT_EQ(file.Append(1, {1, 1}, {1.0, 2.0}), 2147483647 - 26);
    EXPECT_EQ(file.Length(), 2147483647);
    file.Close();
}

} // namespace
