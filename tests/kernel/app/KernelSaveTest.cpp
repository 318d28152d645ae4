/*
 * Drives the save and restore commands through scripted lines and checks the calls that the
 * registered processors get, the warning about bad list indexes and the file names under MPI. The
 * processors are static and write to one shared log. The fixture therefore clears the log before
 * each test and resets the list, the relink index and the MPI state after it.
 */
#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputSource.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/List.h"
#include "kernel/file/File.h"
#include "kernel/system/MpiProcess.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/ScratchDirectory.h"
#include "tests/kernel/TestKernel.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> &CallLog() {
    static std::vector<std::string> log;
    return log;
}

class Node : public ListNode {};

class NodeList : public List {
public:
    NodeList() : List("Test List") {}
    ListNode *CreateNode(std::int32_t) override { return new Node; }
};

// Saves one value (and, when given, a list) and logs its restore, relink and after-restore calls.
// Its relink looks up the index it was told to, counting a miss for one past the list's end.
class SectionProcessor : public CommandProcessor {
public:
    SectionProcessor(const char *name, std::int32_t value) : name_(name), value_(value) {}
    const char *Name() override { return name_; }
    void Save(File &stream) override {
        // Restore has to read in this same order: the value first, then the list if the processor
        // has one.
        stream.WriteI32(value_);
        if (list)
            list->Save(stream);
    }
    void Restore(File &stream) override {
        // The logged number comes from the stream and not from value_, so the log tells whose
        // section was read: "restore Alpha 3" is the section that twin saved.
        CallLog().push_back(std::string("restore ") + name_ + " " + std::to_string(stream.ReadI32()));
        if (list)
            list->Restore(stream);
    }
    void Relink() override {
        CallLog().push_back(std::string("relink ") + name_);
        // The node found is dropped; the lookup is made for its effect on the miss count. Index 0
        // means no lookup.
        if (list && relinkIndex > 0)
            list->At(static_cast<std::uint32_t>(relinkIndex));
    }
    void AfterRestore(Console &) override { CallLog().push_back(std::string("after ") + name_); }

    NodeList *list = nullptr;
    std::int32_t relinkIndex = 0;

private:
    const char *name_;
    std::int32_t value_;
};

// Three processors, registered once: the third has the first one's name in other letter case.
struct Sections {
    SectionProcessor first{"Alpha", 1};
    SectionProcessor second{"Beta", 2};
    SectionProcessor twin{"ALPHA", 3};
    NodeList list;

    Sections() {
        RegisterProcessor(first);
        RegisterProcessor(second);
        RegisterProcessor(twin);
        // Only Beta has a list, so its section is longer than the two that hold just a value.
        second.list = &list;
    }
};

// Registered processors must stay alive while a kernel can call them, so they live in a static
// object, and building it on the first call registers them once.
Sections &TheSections() {
    static Sections sections;
    return sections;
}

class KernelSaveTest : public ::testing::Test {
protected:
    // The members are built in the order of their declaration, from terminal to kernel, because
    // each is given the address of the one before it.
    KernelSaveTest() : console(&terminal), input(&console), command(&input), kernel(&command) {
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
        input.SetEcho(false);
        input.SetConsoleSource(new ScriptSource({}));
        TheSections();
        CallLog().clear();
    }
    // The sections outlive the fixture: nodes or an index left in them would change what the next
    // test saves and looks up.
    ~KernelSaveTest() override {
        SetMpiState(MpiProcessState{});
        TheSections().list.Clear();
        TheSections().second.relinkIndex = 0;
    }

    void Run(std::deque<std::string> lines) {
        input.Push(new ScriptSource(std::move(lines)));
        EXPECT_FALSE(kernel.RunProtected(String("P>"), nullptr, nullptr, nullptr));
    }

    std::string Path(const std::string &name) const { return scratch / name; }
    bool Exists(const std::string &name) const { return std::filesystem::exists(Path(name)); }

    ScratchDirectory scratch;
    FakeTerminal terminal;
    Console console;
    InputStack input;
    DurvCommand command;
    TestKernel kernel;
};

} // namespace

// Alpha and ALPHA both resolve to the processor registered first, so the third section is restored
// by first and not by twin. The relink and after-restore passes go over the processors themselves,
// so twin gets those calls though it restored nothing.
TEST_F(KernelSaveTest, SectionsGoToTheFirstProcessorOfTheirNameAndArePassedInOrder) {
    Run({"save " + Path("s")});
    ASSERT_TRUE(Exists("s.sav"));
    Run({"restore " + Path("s")});
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"restore Alpha 1", "restore Beta 2", "restore Alpha 3",
                                                   "relink Alpha", "relink Beta", "relink ALPHA",
                                                   "after Alpha", "after Beta", "after ALPHA"}));
    // The progress line is wiped after the passes.
    const std::string wipe = "\r" + std::string(29, ' ') + "\r";
    // The output has to end with a carriage return, 29 blanks and another carriage return.
    EXPECT_EQ(terminal.output.substr(terminal.output.size() - wipe.size()), wipe);
    EXPECT_EQ(terminal.output.find("***"), std::string::npos) << terminal.output;
}

TEST_F(KernelSaveTest, AnIndexPastTheListsEndIsCountedAndWarned) {
    TheSections().list.Append(new Node);
    // The list has one node, so 2 is the first index past its end and gives exactly one miss.
    TheSections().second.relinkIndex = 2;
    Run({"save " + Path("p"), "restore " + Path("p")});
    EXPECT_NE(terminal.output.find("+++ Warning!  1 instances of invalid pointer data detected\n"
                                   "+++           You may have pointers to deleted objects in DURV\n"),
              std::string::npos)
        << terminal.output;
    EXPECT_EQ(terminal.output.find("CPPUWC"), std::string::npos);
    // The index tables went with the restore: the count starts again.
    EXPECT_EQ(List::MissCount(), 0);
    EXPECT_EQ(TheSections().list.At(1), nullptr);
}

// Rank 3 saves to m-mpi3.sav. Restoring with no option or with mpi_append on finds that file and
// logs nine calls, three passes over three processors. With mpi_append off, or another word in its
// place, the plain m.sav is tried, which was never written, so no processor is called.
TEST_F(KernelSaveTest, UnderMpiEachRankHasItsOwnFile) {
    SetMpiState(MpiProcessState{true, 3, 0});
    Run({"save " + Path("m")});
    EXPECT_TRUE(Exists("m-mpi3.sav"));
    EXPECT_FALSE(Exists("m.sav"));

    const struct {
        const char *options;
        bool rankFile;
    } cases[] = {{"", true}, {" mpi_append on", true}, {" mpi_append off", false}, {" other", false}};
    for (const auto &c : cases) {
        terminal.output.clear();
        CallLog().clear();
        Run({"restore " + Path("m") + c.options});
        if (c.rankFile) {
            EXPECT_EQ(CallLog().size(), 9u) << c.options;
            EXPECT_EQ(terminal.output.find("***"), std::string::npos) << c.options;
        } else {
            EXPECT_TRUE(CallLog().empty()) << c.options;
            EXPECT_NE(terminal.output.find("*** Error opening file " + Path("m.sav")), std::string::npos)
                << c.options;
        }
    }
}
