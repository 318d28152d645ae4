/*
 * Runs compiled DURV functions in the ways a program would: attached to numbered points, evaluated
 * directly, and again after a save and restore. Define feeds source text to the compiler, Set
 * passes a durvcall line to the processor, and results are read back from the variables the
 * functions change. The DURV state is global and emptied around each test, while the registry and
 * its one intrinsic, abs, belong to the fixture. The last test plays both ends of a channel in one
 * process.
 */
#include "durv/runtime/DurvRunTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "durv/DurvProcessor.h"
#include "durv/language/DurvCompiler.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvShared.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "kernel/process/ProcessComm.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

class DurvRunTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheDurvState().Clear();
        processor.Initialise(0, nullptr);
    }
    void TearDown() override { TheDurvState().Clear(); }

    void Define(const char *name, const std::string &body) {
        TestProgram &program = TestProgram::Get();
        CapturedConsole console;
        program.input.PopAll();
        // The body must end in a newline, or "end" would join its last line. It is pushed before
        // the define line because the text pushed last is read first.
        program.input.PushText(String((body + "end").c_str()));
        program.input.PushText(String((std::string("define ") + name).c_str()));
        program.command.ReadLine(String(""), &program.input);
        program.command.SetPosition(1);
        DurvCompileFunction(program.command);
    }
    // Runs a "set" line through the processor; the error text, or empty.
    std::string Set(const char *line) {
        TestProgram &program = TestProgram::Get();
        CapturedConsole console;
        try {
            processor.SetCommand(program.Line(line), program.input, program.console);
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        return "";
    }
    // Looks up without creating, so an unknown name gives null. Run and IntOf use the result
    // unchecked and need a name that exists.
    static Symbol *Sym(const char *name) { return Durv::LookupSymbol(name, int(std::strlen(name)), false); }
    static void Run(const char *name) { DurvSymbol::Evaluate(Sym(name)); }
    static int32_t IntOf(const char *name) { return Sym(name)->value.GetIntInRange(INT32_MIN, INT32_MAX); }

    // Must be declared before abs: members are built in this order and destroyed in reverse, so
    // the registry is there for the intrinsic's whole life.
    ScopedRegistry scope;
    TestIntrinsic abs{"abs", 1, 1};
    DurvProcessor processor;
};

} // namespace

TEST_F(DurvRunTimeTest, FakeCycleRunsEveryAttachmentOfAPoint) {
    Define("f_count", "c_n = c_n + 1\n");
    EXPECT_EQ(Set("durvcall 3 f_count"), "");
    // Attaching the same function twice is allowed and counts twice: ten steps make 20 calls.
    EXPECT_EQ(Set("durvcall 3 f_count"), "");
    for (int step = 0; step < 10; ++step)
        Durv::RunDurvcall(3);
    EXPECT_EQ(IntOf("c_n"), 20);
    // Takes away one attachment, not both, so the next ten steps add 10 and reach 30.
    EXPECT_EQ(Set("durvcall 3 remove f_count"), "");
    for (int step = 0; step < 10; ++step)
        Durv::RunDurvcall(3);
    EXPECT_EQ(IntOf("c_n"), 30);
    EXPECT_EQ(Set("durvcall 3 remove f_count"), "");
    // Removing a function that is no longer attached is not an error.
    EXPECT_EQ(Set("durvcall 3 remove f_count"), "");
    Durv::RunDurvcall(3);
    EXPECT_EQ(IntOf("c_n"), 30);
}

TEST_F(DurvRunTimeTest, WhileSteppingFunctionsRunAtPointZeroUntilRemoved) {
    Define("f_ws", "while_stepping\nc_w = c_w + 1\n");
    // No durvcall line was given: the while_stepping line in the body attached the function to
    // point 0 when it was compiled.
    Durv::RunDurvcall(0);
    EXPECT_EQ(IntOf("c_w"), 1);
    EXPECT_EQ(Set("durvcall 0 remove f_ws"), "");
    // Removal also turns it back into an ordinary function.
    EXPECT_EQ(Sym("f_ws")->FunctionKind(), DurvStatement::Function);
    Durv::RunDurvcall(0);
    EXPECT_EQ(IntOf("c_w"), 1);
}

TEST_F(DurvRunTimeTest, ErrorsClearTheRunningFlagAndRestoreRegisters) {
    Define("f_inner", "x_a = abs(1)\nx_b = 1 / 0\n");
    Define("f_outer", "x_c = abs(2)\nf_inner\n");
    // Both functions use registers for their abs calls before the division fails, so 99 comes back
    // only if each level restores what it found on the way out.
    Durv::Registers()[0].SetInt(99);
    EXPECT_THROW(Run("f_outer"), DurvExcept);
    EXPECT_EQ(ErrorText(), "Trying to divide by zero");
    EXPECT_EQ(Durv::Registers()[0].payload.i, 99);
    EXPECT_FALSE(Sym("f_outer")->code->Running());
    EXPECT_FALSE(Sym("f_inner")->code->Running());
    // A running flag left set would turn this second error into the one about recursive calls.
    EXPECT_THROW(Run("f_outer"), DurvExcept);
    EXPECT_EQ(ErrorText(), "Trying to divide by zero");
}

TEST_F(DurvRunTimeTest, SaveRestoreRunGivesTheSameValues) {
    Define("f_sum", "c_s = 0\nloop c_i (1, c_end)\nc_s = c_s + c_i * 0.5\nend_loop\nf_sum = c_s\n");
    // Compiling made c_end known; its value is read when the loop runs. The numbers 1 to 10 add up
    // to 55, and half of that is 27.5.
    Sym("c_end")->value.SetInt(10);
    EXPECT_EQ(Set("durvcall 7 f_sum"), "");
    EXPECT_EQ(Set("durvcall check on"), "");
    Run("f_sum");
    const double before = Sym("f_sum")->value.GetFloat();
    // Saves the function as if it were in the middle of a run. The flag must not come back,
    // because a function marked as running would be refused as recursive.
    Sym("f_sum")->code->SetRunning(true);

    MemoryStream stream;
    List::NumberAll();
    processor.Save(stream);
    processor.Reset();
    EXPECT_EQ(Sym("f_sum"), nullptr);
    processor.Restore(stream);
    processor.Relink();
    List::FreeIndexTables();
    EXPECT_TRUE(stream.AtEnd());

    ASSERT_NE(Sym("f_sum"), nullptr);
    EXPECT_FALSE(Sym("f_sum")->code->Running());
    EXPECT_TRUE(DurvRunTimeChecking());
    // Wiping the result forces a fresh run. Getting 27.5 again needs the code, the variables and
    // the attachment to point 7 to have all come back.
    Sym("f_sum")->value.SetInt(0);
    Durv::RunDurvcall(7);
    EXPECT_EQ(Sym("f_sum")->value.GetFloat(), before);
    EXPECT_EQ(before, 27.5);
}

TEST_F(DurvRunTimeTest, SharedVariableArrivesOnTheClient) {
    LoopbackChannel channel;
    RemoteCallRegistry registry;
    registry.Add(Durv::SharedVariableCall());
    // The packet names the call by number, so the calls must be numbered before anything is sent.
    registry.NumberCalls();
    DurvValue value;
    value.SetFloat(2.5);
    Durv::SendSharedValue(1, String("v_shared"), value);
    // The client meets the call packet, then the call reads the name and the value.
    const PacketHeader header = CommReceive(1, nullptr, 0, false, CommNoTimeout);
    ASSERT_EQ(header.type, PacketType::Call);
    // The number in the header leads back to the registered call, which then reads the rest of the
    // message itself.
    RemoteCall *call = registry.At(header.id);
    ASSERT_EQ(call, &Durv::SharedVariableCall());
    call->Execute(1);
    // The symbols were emptied in SetUp and no function here mentions v_shared, so receiving has
    // to cope with a name it has not met.
    ASSERT_NE(Sym("v_shared"), nullptr);
    EXPECT_EQ(Sym("v_shared")->value.GetFloat(), 2.5);
    EXPECT_EQ(channel.Pending(1), 0u);
}
