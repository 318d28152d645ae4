/*
 * Tests command input from files, first one file source alone and then an InputStack on which
 * files, pushed text and keyboard sources cover each other. Lines come from the top source, and
 * when it is exhausted the one below goes on where it stopped. The stack hands out lines without
 * acting on them, so the tests make the calls that a line asks for. Recording marks each line by
 * where it came from.
 */
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/console/FileInput.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The lines of one file source until it is exhausted.
std::vector<std::string> LinesOf(const std::string &path) {
    FileInput source{String(path.c_str())};
    source.Activate();
    std::vector<std::string> lines;
    for (;;) {
        String line;
        bool generated = false;
        source.ReadLine(line, String("P>"), &generated);
        EXPECT_TRUE(generated);
        // An empty line marks the end of the file. An empty line within the file arrives as a
        // single blank, so the two cannot be confused.
        if (line.IsEmpty())
            return lines;
        lines.emplace_back(line.Text());
    }
}
} // namespace

TEST(FileInput, LineEnds) {
    ScratchDirectory dir;
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // A zero byte ends a line like a line feed does. The byte 0x1A ends the whole file at the
    // start of a line, but only the line when it comes later. The literals are split after it
    // because the b that follows would be read as another hex digit.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", " ", "b"}},
        {std::string("a\0b\n", 4), {"a", "b"}},
        {"a\x1a"
         "b\nc\n",
         {"a", "b", "c"}},
        {"a\n\x1a"
         "b\nc\n",
         {"a"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinesOf(dir.Write("f.dat", c.bytes)), c.lines) << c.bytes;
}

TEST(FileInput, NameIsTheFullPathAndAMissingFileFailsOnActivate) {
    FileInput source(String("/no/such/x.dat"));
    String name;
    EXPECT_STREQ(source.Name(name).Text(), "File /no/such/x.dat");
    EXPECT_EQ(source.Kind(), InputSource::FileKind);
    EXPECT_FALSE(source.IsInteractive());
    // The constructor accepts any name; the file is opened only here.
    EXPECT_THROW(source.Activate(), File::OpenExcept);
    EXPECT_STREQ(LastErrorText(), "Error opening file /no/such/x.dat");
}

class CommandFileTest : public ::testing::Test {
protected:
    // Relative names in the tests, and the files that recording creates, resolve against the
    // current directory, which therefore becomes the scratch one.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
    }
    // Runs before the members are destroyed, so the process has left the scratch directory by the
    // time that object goes.
    void TearDown() override { std::filesystem::current_path(previous); }

    std::string Next(bool *end = nullptr) {
        String line;
        stack.ReadText(line, String("G>"), end);
        return line.Text();
    }

    ScratchDirectory dir;
    std::filesystem::path previous;
    RecordingTerminal terminal;
    Console console{&terminal};
    InputStack stack{&console};
};

TEST_F(CommandFileTest, NestedFilesSuspendAndResumeAtTheSavedByte) {
    dir.Write("a.dat", "a1\ncall b\na2\n");
    dir.Write("b.dat", "b1\n");
    terminal.lines = {"typed"};
    stack.SetEcho(false);
    stack.CallFile(String("a.dat"));
    EXPECT_EQ(Next(), "a1");
    EXPECT_EQ(Next(), "call b");
    stack.CallFile(String("b.dat"));
    EXPECT_EQ(stack.Depth(), 2);
    EXPECT_EQ(Next(), "b1");
    // The exhausted b.dat is dropped and a.dat goes on at byte 10, after "a1" and "call b" with
    // their line ends (3 + 7).
    EXPECT_EQ(Next(), "a2");
    // The last line is out but the file is still on top: it leaves the stack only when the next
    // read finds nothing more.
    EXPECT_EQ(stack.TopKind(), InputSource::FileKind);
    EXPECT_EQ(Next(), "typed");
    EXPECT_EQ(stack.TopKind(), InputSource::KeyboardKind);
}

TEST_F(CommandFileTest, PauseCoversTheFileUntilTheKeyboardSourceIsPopped) {
    dir.Write("a.dat", "a1\na2\n");
    terminal.lines = {"typed", "continue"};
    stack.SetEcho(false);
    stack.CallFile(String("a.dat"));
    EXPECT_EQ(Next(), "a1");
    EXPECT_FALSE(console.InteractiveInput());
    stack.PushKeyboard();
    EXPECT_TRUE(console.InteractiveInput());
    EXPECT_EQ(Next(), "typed");
    EXPECT_EQ(Next(), "continue");
    // The word continue is an ordinary line to the stack; a keyboard source pushed over a file
    // stays until it is popped.
    stack.Pop();
    EXPECT_FALSE(console.InteractiveInput());
    EXPECT_EQ(Next(), "a2");
}

TEST_F(CommandFileTest, ACallOfAFileAlreadyOnTheStackIsRecursive) {
    dir.Write("a.dat", "x\n");
    dir.Write("A.dat", "y\n");
    stack.CallFile(String("a.dat"));
    stack.CallFile(String("A.dat"));
    // Names are compared as full, normalized paths with case kept, so this is a.dat again while
    // A.dat above was another file. The refused call leaves the depth at 2.
    EXPECT_THROW(stack.CallFile(String("./sub/../a.dat")), TVRExcept);
    EXPECT_EQ(std::string(LastErrorText()), "Data file File " + dir / "a.dat" + " was called recursively");
    EXPECT_EQ(stack.Depth(), 2);
    stack.ResetToConsole();
    EXPECT_EQ(stack.Depth(), 0);
    EXPECT_TRUE(console.InteractiveInput());
}

TEST_F(CommandFileTest, AMissingFileIsNotPushed) {
    // An empty name is ignored without an error.
    stack.CallFile(String());
    EXPECT_EQ(stack.Depth(), 0);
    EXPECT_THROW(stack.CallFile(String("missing.dat")), File::OpenExcept);
    EXPECT_EQ(std::string(LastErrorText()), "Error opening file " + dir / "missing.dat");
    EXPECT_EQ(stack.Depth(), 0);
}

TEST_F(CommandFileTest, AFileRemovedWhileCoveredFailsOnResume) {
    dir.Write("a.dat", "a1\na2\n");
    stack.SetEcho(false);
    stack.CallFile(String("a.dat"));
    EXPECT_EQ(Next(), "a1");
    stack.PushText(String("t"));
    dir.Write("a.dat", "");
    EXPECT_EQ(Next(), "t");
    // The file was left at byte 3, and the rewritten one is empty, so going back to that place
    // fails.
    EXPECT_THROW(Next(), File::SeekExcept);
    EXPECT_EQ(std::string(LastErrorText()), "Error positioning file " + dir / "a.dat");
}

TEST_F(CommandFileTest, SetConsoleSourceReplacesOnlyTheBottom) {
    dir.Write("a.dat", "a1\na2\n");
    terminal.lines = {"k"};
    stack.SetEcho(false);
    // Reading from an empty stack puts the console's source at the bottom, which is why the depth
    // is 2 once the file is called.
    EXPECT_EQ(Next(), "k");
    stack.CallFile(String("a.dat"));
    EXPECT_EQ(Next(), "a1");
    RecordingTerminal master;
    master.lines = {"from master"};
    Console masterConsole(&master);
    // Only the bottom source is exchanged: the file above it still delivers its last line before
    // the new console is asked.
    stack.SetConsoleSource(new KeyboardInput(&masterConsole));
    EXPECT_EQ(stack.Depth(), 2);
    EXPECT_EQ(Next(), "a2");
    EXPECT_EQ(Next(), "from master");
}

TEST_F(CommandFileTest, RecordingCommentsOutTheLinesOfCalledFiles) {
    dir.Write("a.dat", "a1\ncall b\n");
    dir.Write("b.dat", "b1\ncall c\n");
    dir.Write("c.dat", "c1\n");
    terminal.lines = {"call a", "after"};
    stack.SetEcho(false);
    stack.SetRecordFile(String("echo.dat"), &console);
    stack.SetRecording(true, &console);
    for (;;) {
        std::string line = Next();
        // True only if the line starts with "call "; the name begins after those five characters.
        if (line.rfind("call ", 0) == 0)
            stack.CallFile(String(line.substr(5).c_str()) + ".dat");
        if (line == "after")
            break;
    }
    stack.SetRecording(false, &console);
    // Each level of called file adds one semicolon, which makes the line a comment. Replaying the
    // record thus runs only the typed lines, and call a brings in the rest.
    EXPECT_EQ(dir.Read("echo.dat"), "call a\n;a1\n;call b\n;;b1\n;;call c\n;;;c1\nafter\n");
}

TEST_F(CommandFileTest, RecordingWhilePausedUsesBlanks) {
    dir.Write("a.dat", "a1\n");
    terminal.lines = {"call a", "typed"};
    stack.SetEcho(false);
    // Takes "call a" before recording starts, so that the record holds just the line typed during
    // the pause.
    Next();
    stack.CallFile(String("a.dat"));
    stack.PushKeyboard();
    stack.SetRecording(true, &console);
    Next();
    stack.SetRecording(false, &console);
    // Named after the program's stem ("default" until an identity is set or restored).
    const std::string recorded = std::string(ProgramStem()) + ".dat";
    String name;
    EXPECT_EQ(std::string(stack.RecordFileName(name).Text()), recorded);
    // Two sources lie above the bottom one, giving two blanks. Blanks rather than semicolons keep
    // the typed line a command on replay.
    EXPECT_EQ(dir.Read(recorded), "  typed\n");
}

TEST_F(CommandFileTest, EchoWritesPromptAndLine) {
    stack.PushText(String("one\ntwo"));
    Next();
    Next();
    // Echo is on unless switched off, and pushed text is split at its line ends, with the prompt
    // written before each line.
    EXPECT_EQ(terminal.output, "G>one\nG>two\n");
}

TEST_F(CommandFileTest, EmptyStackAnswers) {
    EXPECT_EQ(stack.TopKind(), 0);
    EXPECT_FALSE(stack.TopHoldsAtEnd());
    // With nothing on the stack the next line would come from the console, so the answer is
    // interactive.
    EXPECT_TRUE(stack.IsInteractive());
}
