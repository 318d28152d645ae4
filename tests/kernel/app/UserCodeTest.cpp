/*
 * Checks the user-written classes: installing them by name from a command line, running their
 * functions by event number, and saving and restoring the installed objects. Two prototypes, with
 * ids 901 and 902, are registered once, and the objects in use are separate from them. The
 * installed objects, UwcMode, the restored gates and the log are shared by the tests, so the
 * fixture sets them before each one. Save records are built by hand and go through a MemoryStream.
 */
#include "kernel/app/UserCode.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/app/UserClass.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the functions it runs. Two functions differ only in letter case: names match exactly.
class Recorder : public UserClass {
public:
    explicit Recorder(std::int32_t id = 901) : UserClass(id) {}
    const char *Name() const override { return classId == 901 ? "recorder" : "second"; }
    std::int32_t Version() const override { return 2; }
    const char *const *FunctionNames() const override { return Names; }
    UserClass *Create() const override { return new Recorder(classId); }
    void CallFunction(int index) override {
        ++calls_;
        Log().push_back(std::string(Name()) + " " + std::to_string(index));
    }
    // The call count is the object's own data and stands last in its save record, behind the
    // entries.
    void SaveData(File &stream) override { stream.WriteI32(calls_); }
    void RestoreData(File &stream) override { calls_ = stream.ReadI32(); }
    void Relink() override { Log().push_back(std::string(Name()) + " relinked"); }

    // The log belongs to the class because tests hold no pointer to the objects that Create makes.
    static std::vector<std::string> &Log() {
        static std::vector<std::string> log;
        return log;
    }
    // The null ends the names. The word touch stands at 0 and at 3, so one entry for it runs two
    // functions, while Touch at 1 is a different name.
    static constexpr const char *Names[] = {"touch", "Touch", "part", "touch", nullptr};

private:
    std::int32_t calls_ = 0;
};

// The prototypes, registered once for the test program as a program's assembly would.
void RegisterOnce() {
    static Recorder first(901), second(902);
    // Registering inside a static initializer keeps the next fixture from adding the same ids
    // again.
    static const bool registered = (RegisterUserClass(first), RegisterUserClass(second), true);
    (void)registered;
}

class UserCodeTest : public ::testing::Test {
protected:
    UserCodeTest() : console(&terminal), input(&console), command(&input) {
        input.SetEcho(false);
        RegisterOnce();
        UserCode::DeleteAll();
        UwcMode = 1;
        // With build 258 a record carries a version; the test of old files lowers it to 154.
        SetRestoredGates(309, 258);
        Recorder::Log().clear();
    }
    ~UserCodeTest() override {
        UserCode::DeleteAll();
        UwcMode = 0;
    }

    void Install(const char *line) {
        terminal.lines.emplace_back(line);
        ASSERT_FALSE(command.ReadLine(String("P>")));
        // Passes over the word ucode, so that Install starts at the class name, which the messages
        // call parameter 1.
        command.Skip();
        UserCode::Install(command, console);
    }
    // Lays out the class id, the version and the rest as 32-bit words, lowest byte first: 901
    // becomes 133, 3, 0, 0. The cast to unsigned before the shift makes a negative word come out
    // as its two's complement bytes, so -1 gives four times 255.
    static std::vector<std::uint8_t> Record(std::int32_t classId, std::int32_t version,
                                            std::vector<std::int32_t> rest) {
        std::vector<std::int32_t> words{classId, version};
        words.insert(words.end(), rest.begin(), rest.end());
        std::vector<std::uint8_t> bytes;
        for (std::int32_t word : words)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * i)));
        return bytes;
    }
    static void Restore(std::int32_t count, std::vector<std::vector<std::uint8_t>> records) {
        MemoryStream stream;
        stream.WriteI32(count);
        for (const auto &record : records)
            stream.Load(record);
        UserCode::Restore(stream);
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
};

} // namespace

TEST_F(UserCodeTest, InstallChoosesByAbbreviationAndWarnsOnce) {
    Install("ucode rec");
    Install("ucode recorder");
    Install("ucode s");
    EXPECT_EQ(terminal.output, "--- user-written cpp code [recorder] installed\n"
                               "+++ User recorder class already in there\n"
                               "--- user-written cpp code [second] installed\n");
    // A missing name is reported with the mode on or off, but an unknown name only with the mode
    // on. So the name's presence is checked first, then the mode, and the lookup comes last.
    const struct {
        const char *line;
        bool modeOn;
        const char *error;
    } errors[] = {
        {"ucode", true, "Missing parameter 1"},
        {"ucode", false, "Missing parameter 1"},
        {"ucode x", true, "Unrecognized parameter 1 (x)"},
        {"ucode x", false, "C++ UWC mode not available"},
        {"ucode Recorder2", true, "Unrecognized parameter 1 (Recorder2)"},
    };
    for (const auto &e : errors) {
        UwcMode = e.modeOn;
        EXPECT_THROW(Install(e.line), TVRExcept) << e.line;
        EXPECT_STREQ(LastErrorText(), e.error) << e.line;
    }
    // Indexes count from 1 in the order of installation. The repeated recorder took no place, so
    // second is 2, and 0 means not installed.
    EXPECT_EQ(UserCode::IndexOf(902), 2);
    EXPECT_EQ(UserCode::IndexOf(903), 0);
}

// Entries run in their order; a function runs for every name equal to the entry's, exactly. The
// functions are saved by their numbers, so a restored entry calls the same function.
TEST_F(UserCodeTest, CallbacksRunByEventAndExactName) {
    MemoryStream stream;
    stream.WriteI32(1);
    // Capacity 4, count 3: "part" at 6, "touch" at 6, "Touch" at 4; then the data.
    stream.Load(Record(901, 2, {4, 3, 3, 6, 1, 6, 2, 4, 0}));
    UserCode::Restore(stream);
    MemoryStream saved;
    UserCode::Save(saved);
    // The round trip is compared before any callback runs, since each call raises the count that
    // is saved as the last word.
    EXPECT_EQ(saved.bytes, stream.bytes);

    UserCode::RunCallbacks(5);
    EXPECT_TRUE(Recorder::Log().empty());
    UserCode::RunCallbacks(6);
    // The part entry comes first and gives 2, then the touch entry runs both functions of that
    // name, 0 and 3.
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"recorder 2", "recorder 0", "recorder 3"}));
    Recorder::Log().clear();
    UserCode::RunCallbacks(4);
    EXPECT_EQ(Recorder::Log(), std::vector<std::string>{"recorder 1"});
}

TEST_F(UserCodeTest, InstalledObjectsAreSavedRelinkedAndDeleted) {
    Install("ucode second");
    MemoryStream stream;
    // The expected bytes below use Record with its words moved up by one: its first argument is
    // the object count and its second the class id.
    UserCode::Save(stream);
    // n, class id, version, capacity 0, count 0, the data: an object made by Create has no entries.
    EXPECT_EQ(stream.bytes, (Record(1, 902, {2, 0, 0, 0})));
    EXPECT_EQ(UserCode::Relink(), 2);
    EXPECT_EQ(Recorder::Log(), std::vector<std::string>{"second relinked"});
    UserCode::DeleteAll();
    MemoryStream empty;
    UserCode::Save(empty);
    EXPECT_EQ(empty.bytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    UserCode::RunCallbacks(6);
    // The one line left is the relink from before, so no function ran after the objects were
    // deleted.
    EXPECT_EQ(Recorder::Log().size(), 1u);
}

TEST_F(UserCodeTest, DamagedAndForeignFilesAreRefused) {
    const struct {
        std::int32_t count;
        std::vector<std::vector<std::uint8_t>> records;
        const char *error;
    } cases[] = {
        {1, {Record(999, 2, {0, 0, 0})}, "Saved user-written cpp code does not exist"},
        {2,
         {Record(901, 2, {0, 0, 0}), Record(901, 2, {0, 0, 0})},
         "Saved user-written cpp code restored again"},
        {1,
         {Record(901, 3, {0, 0, 0})},
         "Restore version of user-written cpp code is different from current one"},
    };
    for (const auto &c : cases) {
        // An id that is already there is itself a reason for refusal, as the second case shows, so
        // objects of an earlier case must be gone.
        UserCode::DeleteAll();
        EXPECT_THROW(Restore(c.count, c.records), TVRExcept) << c.error;
        EXPECT_STREQ(LastErrorText(), c.error);
    }
    // The words after the version are the capacity, the count, the entries and the data. The class
    // has four names, so function number 5 is one too high.
    const std::vector<std::int32_t> damaged[] = {
        {1, 2, 0, 6, 0, 6, 0}, // more entries than the capacity
        {2, 1, 5, 6, 0},       // a function number beyond the names
        {-1, 0, 0},            // a negative capacity
    };
    for (const auto &rest : damaged) {
        UserCode::DeleteAll();
        EXPECT_THROW(Restore(1, {Record(901, 2, rest)}), File::ReadExcept);
    }
    UserCode::DeleteAll();
    UwcMode = 0;
    EXPECT_THROW(Restore(1, {Record(901, 2, {0, 0, 0})}), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "C++ UWC mode not available");
    // A file without objects can be restored even with the mode off.
    EXPECT_NO_THROW(Restore(0, {}));
}

// Files of build 154 and earlier carry no version.
TEST_F(UserCodeTest, OldFilesHaveNoVersion) {
    SetRestoredGates(309, 154);
    MemoryStream stream;
    stream.WriteI32(1);
    stream.WriteI32(901);
    // Without a version the capacity follows the class id directly: capacity 1, count 1, function
    // 3 at event 12, then the data 7. Reading a version here would move each value by one word.
    for (std::int32_t word : {1, 1, 3, 12, 7})
        stream.WriteI32(word);
    UserCode::Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    SetRestoredGates(309, 258);
    MemoryStream saved;
    UserCode::Save(saved);
    // Saving writes the version 2 of the current class behind the id, though the restored file had
    // none.
    EXPECT_EQ(saved.bytes, (Record(1, 901, {2, 1, 1, 3, 12, 7})));
}
