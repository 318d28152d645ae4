/*
 * Runs the built-in functions through their one request interface: a name is looked up for its
 * index, the arguments go into registers, and a get or set leaves a value or throws. The fixture
 * turns each call into an error text, empty on success, and keeps the value for inspection. Tables
 * of cases fix result types and messages, while separate tests cover memory pointers, callback
 * slots, the environment, attached clients and message passing within one process. Clients,
 * transport and MPI mode outlive a test, so a test that changes them puts them back. The random
 * number test works on shared generator state and resets it before each sequence.
 */
#include "durv/library/DurvLibraryFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "durv/library/Random.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvMemoryBlock.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "kernel/app/AutomationClient.h"
#include "kernel/app/PlotClient.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/process/MpiTransport.h"
#include "kernel/system/MpiProcess.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

class DurvLibraryFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { TheDurvState().Clear(); }
    void TearDown() override { TheDurvState().Clear(); }

    // Runs a get of the named function on the arguments; the error text, or empty.
    std::string Get(const char *name, std::vector<const DurvValue *> args = {}) {
        return Request(name, args, true);
    }
    // The value to assign travels in request.value, the field in which a get answers, so a set
    // overwrites the previous result.
    std::string Set(const char *name, std::vector<const DurvValue *> args, const DurvValue &value) {
        request.value.Assign(value);
        return Request(name, args, false);
    }
    // Resolves the name to an index first, then reuses one request object for the call itself.
    // Registers beyond the given arguments keep what earlier calls left there, and args must not
    // hold more entries than there are registers.
    std::string Request(const char *name, const std::vector<const DurvValue *> &args, bool get) {
        IntrinsicRequest lookup;
        lookup.operation = IntrinsicRequest::Lookup;
        lookup.name = name;
        EXPECT_TRUE(CallIntrinsic(&lookup)) << name;
        for (std::size_t i = 0; i < args.size(); ++i)
            registers[i].Assign(*args[i]);
        request.arguments = registers;
        request.index = lookup.index;
        request.operation = get ? IntrinsicRequest::Get : IntrinsicRequest::Set;
        // A thrown error is turned into its text so that callers can compare it. The value is
        // meaningful only when the answer is empty.
        try {
            CallIntrinsic(&request);
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        return "";
    }
    // Refers to the request's own value, which the next Get or Set replaces; tests that need a
    // result for longer copy it with Assign.
    const DurvValue &Result() const { return request.value; }

    // The comma expression appends a value, fills it and yields its address, so an operand can be
    // written inside a braced argument list.
    static DurvValue *Int(int32_t v) {
        return Keep().emplace_back(), Keep().back().SetInt(v), &Keep().back();
    }
    static DurvValue *Float(double v) {
        return Keep().emplace_back(), Keep().back().SetFloat(v), &Keep().back();
    }
    static DurvValue *Text(const char *v) {
        return Keep().emplace_back(), Keep().back().SetText(v), &Keep().back();
    }
    // A deque, because appending leaves the addresses of earlier elements valid, which a growing
    // vector would not. Being static, it keeps the operands until the program ends, so the
    // pointers in the case tables stay usable.
    static std::deque<DurvValue> &Keep() {
        static std::deque<DurvValue> values;
        return values;
    }

    // Declared before the functions, so it is constructed first and destroyed last: the functions
    // enter themselves in this registry and must not outlive it.
    ScopedRegistry scope;
    std::vector<std::unique_ptr<DurvLibraryFunctions>> functions = MakeDurvLibraryFunctions();
    DurvValue registers[Durv::RegisterCount];
    IntrinsicRequest request;
};

// Writes a letter for the type and then the value, so one comparison checks both. Integer 2 gives
// "i2" and float 2 gives "f2.000000", as std::to_string prints six decimals. Other types show just
// their type number.
std::string Describe(const DurvValue &v) {
    switch (v.type) {
    case DurvValue::TypeInt:
        return "i" + std::to_string(v.payload.i);
    case DurvValue::TypeFloat:
        return "f" + std::to_string(v.payload.f);
    case DurvValue::TypeString:
        return "s" + std::string(v.Text().Text());
    default:
        return "t" + std::to_string(v.type);
    }
}

} // namespace

TEST_F(DurvLibraryFunctionsTest, RegistryHoldsTheSeventySevenInOrder) {
    const char *const names[] = {"abs",         "and",          "atan",          "atan2",
                                 "cos",         "sin",          "exp",           "float",
                                 "grand",       "in",           "int",           "ln",
                                 "log",         "max",          "min",           "not",
                                 "or",          "out",          "sgn",           "sqrt",
                                 "string",      "tan",          "type",          "urand",
                                 "clock",       "pi",           "degrad",        "null",
                                 "get_mem",     "lose_mem",     "mem",           "dc_arg",
                                 "error",       "dim",          "open",          "close",
                                 "read",        "write",        "parse",         "preparse",
                                 "version",     "rel_version",  "beta_version",  "alpha_version",
                                 "par_comm",    "par_send",     "par_receive",   "par_flush",
                                 "par_process", "par_on",       "par_broadcast", "pointer_type",
                                 "environment", "par_number",   "sopen",         "sclose",
                                 "sread",       "swrite",       "round",         "os",
                                 "stringfmt",   "xmlparse",     "notify",        "msgbox",
                                 "dlgbox",      "beep",         "inbox",         "mpi_on",
                                 "mpi_number",  "mpi_thisrank", "mpi_rootrank",  "mpi_send",
                                 "mpi_receive", "save_image",   "avi_open",      "avi_close",
                                 "avi_frame"};
    // Runs parallel to names: position 0, abs, takes one argument, and position 73, save_image,
    // takes seven.
    const int arguments[] = {1, 2, 1, 2, 1, 1, 1, 1, 0, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0,
                             0, 0, 1, 2, 1, 1, 0, 0, 3, 0, 2, 2, 2, 2, 0, 0, 0, 0, 1, 2, 2, 1, 0, 0, 0, 1,
                             1, 0, 2, 1, 3, 3, 1, 0, 3, 2, 3, 3, 3, 2, 2, 0, 0, 0, 0, 2, 1, 7, 6, 1, 1};
    // Keyed by id, which is the position plus 1: 37 is read and 62 is xmlparse. The string has one
    // letter for each argument, and functions not listed here must have an empty one.
    const std::map<int, std::string> kinds = {{37, "av"},  {38, "av"},  {46, "va"}, {47, "va"},
                                              {57, "avv"}, {58, "avv"}, {62, "aa"}};
    IntrinsicRegistry &registry = scope.registry;
    ASSERT_EQ(registry.Count(), 77);
    for (int32_t i = 0; i < 77; ++i) {
        const DurvIntrinsic &f = *registry.At(i);
        EXPECT_STREQ(f.name.Text(), names[i]);
        EXPECT_EQ(f.id, i + 1);
        EXPECT_EQ(f.argumentCount, arguments[i]) << names[i];
        EXPECT_EQ(f.dimension, 0);
        // These ids are mem, dc_arg, error, par_comm and environment, the functions that can stand
        // on the left of an assignment.
        const bool assignable = f.id == 31 || f.id == 32 || f.id == 33 || f.id == 45 || f.id == 53;
        EXPECT_EQ(f.readOnly, assignable ? 0 : 1) << names[i];
        const auto k = kinds.find(f.id);
        EXPECT_STREQ(f.argumentKinds.Text(), k == kinds.end() ? "" : k->second.c_str()) << names[i];
    }
}

// Text converts by its leading number and follows the C prefixes: "0x1F" is 31 and "017" is octal,
// 1 * 8 + 7 = 15. A text too large for an integer is held at 2147483647, whereas a float too large
// is an error, as the next test shows.
TEST_F(DurvLibraryFunctionsTest, ResultsAndTypesOfTheEdgeList) {
    int object = 0;
    DurvValue pointer;
    pointer.SetPointer(static_cast<void *>(&object), 100);
    // max and min answer in the type of their first argument: max(1, 2.5) picks 2.5 and cuts it to
    // 2, and min(3, -1.5) gives -1. sgn counts zero as positive. round moves halves away from
    // zero, so -0.5 becomes -1, while int drops the fraction, so -2.7 becomes -2.
    const struct {
        const char *name;
        std::vector<const DurvValue *> args;
        // The logical functions work on bits: 6 is 110 and 3 is 011, so and gives 010 = 2, or
        // gives 111 = 7, and not turns 0 into -1. stringfmt(42, 0, 5) pads to five characters,
        // three blanks and the two digits.
        std::string expected;
    } cases[] = {
        {"max", {Int(1), Float(2.5)}, "i2"},
        {"max", {Float(1.0), Int(2)}, "f2.000000"},
        {"min", {Int(3), Float(-1.5)}, "i-1"},
        {"sgn", {Int(0)}, "i1"},
        {"sgn", {Float(0.0)}, "f1.000000"},
        {"sgn", {Float(-0.1)}, "f-1.000000"},
        {"round", {Float(-0.5)}, "i-1"},
        {"round", {Float(0.49)}, "i0"},
        {"round", {Float(2.5)}, "i3"},
        {"abs", {Int(-3)}, "f3.000000"},
        {"int", {Text("12abc")}, "i12"},
        {"int", {Text("0x1F")}, "i31"},
        {"int", {Text("017")}, "i15"},
        {"int", {Text("99999999999")}, "i2147483647"},
        {"int", {Float(-2.7)}, "i-2"},
        {"int", {&pointer}, "i0"},
        {"float", {Text("  3.5e1xyz")}, "f35.000000"},
        {"float", {Text("abc")}, "f0.000000"},
        {"float", {&pointer}, "i0"},
        {"type", {Int(4)}, "i1"},
        {"type", {Text("x")}, "i3"},
        {"type", {&pointer}, "i4"},
        {"and", {Int(6), Int(3)}, "i2"},
        {"or", {Int(6), Int(3)}, "i7"},
        {"not", {Int(0)}, "i-1"},
        {"string", {Int(42)}, "s42"},
        {"stringfmt", {Int(42), Int(0), Int(5)}, "s   42"},
        {"pointer_type", {&pointer}, "i100"},
        {"par_broadcast", {}, "i-268435457"},
        {"par_on", {}, "i0"},
        {"mpi_on", {}, "i0"},
        {"os", {}, "i1"},
        {"notify", {Int(5), Int(1), Text("x")}, "i5"},
        {"dlgbox", {Int(3), Int(2), Text("c#m#a#b#c")}, "i2"},
        {"inbox", {Text("p"), Text("d")}, "s"},
        {"save_image", {Int(1), Text("f"), Text("bmp"), Int(1), Int(1), Int(1), Int(1)}, "i-1"},
        {"avi_open", {Int(1), Text("f"), Int(1), Int(1), Int(1), Int(1)}, "i-1"},
        {"avi_close", {Int(1)}, "i-1"},
        {"avi_frame", {Int(1)}, "i-1"},
        {"open", {Int(1), Int(1), Int(1)}, "i1"},
        {"parse", {Text("a b"), Int(1)}, "sa"},
    };
    // No client is attached in this test, so the functions that need one give fallback answers:
    // dlgbox its second argument, inbox an empty text, and save_image and the avi functions -1.
    for (const auto &c : cases) {
        EXPECT_EQ(Get(c.name, c.args), "") << c.name;
        EXPECT_EQ(Describe(Result()), c.expected) << c.name;
    }
    // Kept out of the table because the expected number is whatever Dimension() reports and not a
    // constant.
    EXPECT_EQ(Get("dim"), "");
    EXPECT_EQ(Describe(Result()), "i" + std::to_string(Dimension()));
}

TEST_F(DurvLibraryFunctionsTest, ErrorsOfTheEdgeList) {
    // The limits show in pairs with other tests: dc_arg refuses -1 and 10 but works with 0 and 9,
    // and dlgbox needs a first argument of at least 1 and a second no larger than the first. ln
    // and log refuse zero as well as negatives, whereas the sqrt message speaks of negatives
    // alone.
    const struct {
        const char *name;
        std::vector<const DurvValue *> args;
        std::string error;
    } cases[] = {
        {"max", {Int(1), Text("x")}, "Bad argument 2 to function max"},
        {"sgn", {Text("x")}, "Bad argument 1 to function sgn"},
        {"and", {Float(1.0), Text("x")}, "Bad argument 1 to function and"},
        {"or", {Int(1), Float(1.0)}, "OR function needs integer arguments"},
        {"not", {Float(1.0)}, "NOT functions needs an integer argument"},
        {"ln", {Int(0)}, "zero or negative argument to LN function"},
        {"log", {Float(-1.0)}, "zero or negative argument to LOG function"},
        {"sqrt", {Float(-1.0)}, "negative argument to square root"},
        {"round", {Float(1e30)}, "Integer out of range"},
        {"int", {Float(3e9)}, "Integer out of range"},
        {"error", {}, "Error can be assigned only"},
        {"dc_arg", {Int(10)}, "Invalid argument to DURV function (argument 1)"},
        {"dc_arg", {Int(-1)}, "Invalid argument to DURV function (argument 1)"},
        {"dlgbox", {Int(0), Int(1), Text("a")}, "Bad argument 1 to function dlgbox"},
        {"dlgbox", {Int(2), Int(3), Text("a")}, "Bad argument 2 to function dlgbox"},
        {"par_send", {Int(1), Int(0)}, "Cannot execute - parallel mode not active"},
        {"par_receive", {Int(1), Int(0)}, "Cannot execute - parallel mode not active"},
        {"par_comm", {Int(1)}, "Cannot execute - parallel mode not active"},
        {"par_flush", {Int(1)}, "Cannot execute - parallel mode not active"},
        {"mpi_number", {}, "Cannot execute - MPI mode not active"},
        {"mpi_send", {Int(1), Int(1)}, "Cannot execute - MPI mode not active"},
        {"pointer_type", {Int(1)}, "Bad pointer conversion"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Get(c.name, c.args), c.error) << c.name;
    // Assigning to error throws, and the assigned text itself becomes the message.
    EXPECT_EQ(Set("error", {}, *Text("stop here")), "stop here");
    // An environment name cannot contain an equals sign or be empty, so both are reported as a bad
    // first argument.
    EXPECT_EQ(Set("environment", {Text("A=B")}, *Text("x")),
              "Invalid argument to DURV function (argument 1)");
    EXPECT_EQ(Set("environment", {Text("")}, *Text("x")), "Invalid argument to DURV function (argument 1)");
}

TEST_F(DurvLibraryFunctionsTest, MemoryBlocksAndTheirPointers) {
    // A request for 0 values still makes a block of one, so the returned pointer has a value to
    // read and write.
    ASSERT_EQ(Get("get_mem", {Int(0)}), "");
    DurvValue base;
    base.Assign(Result());
    EXPECT_EQ(base.kind, DurvValue::KindMemory);
    ASSERT_EQ(TheDurvState().memoryBlocks.Count(), 1);
    auto *block = static_cast<DurvMemoryBlock *>(TheDurvState().memoryBlocks.Head());
    EXPECT_EQ(block->Count(), 1);
    EXPECT_EQ(Set("mem", {&base}, *Int(7)), "");
    EXPECT_EQ(Get("mem", {&base}), "");
    EXPECT_EQ(Describe(Result()), "i7");

    DurvValue pastEnd;
    pastEnd.Assign(base);
    // One past the last value of a one-value block: the address is next to the memory but not in
    // it, so both reading and writing must fail.
    pastEnd.payload.pointer = block->Values() + 1;
    EXPECT_EQ(Get("mem", {&pastEnd}), "Bad memory pointer");
    EXPECT_EQ(Set("mem", {&pastEnd}, *Int(1)), "Bad memory pointer");

    ASSERT_EQ(Get("get_mem", {Int(3)}), "");
    DurvValue second;
    second.Assign(Result());
    // Points at the second of three values. It lies inside the block, but only the base may be
    // used to release it.
    second.payload.pointer = static_cast<DurvValue *>(second.payload.pointer) + 1;
    EXPECT_EQ(Get("lose_mem", {Int(0), &second}),
              "Memory pointer does not point to base of allocated memory");
    EXPECT_EQ(Get("lose_mem", {Int(0), &base}), "");
    // Two blocks existed and one was released, so the refused attempt above cannot have removed
    // the second.
    EXPECT_EQ(TheDurvState().memoryBlocks.Count(), 1);
    // A stale copy of the released pointer is refused, not followed.
    EXPECT_EQ(Get("mem", {&base}), "Bad memory pointer");
    EXPECT_EQ(Get("lose_mem", {Int(0), &base}), "Bad memory pointer");
    EXPECT_EQ(Get("lose_mem", {Int(0), Int(1)}), "Bad pointer conversion");
    // Nor is it followed into a later block made where the released one was.
    ASSERT_EQ(Get("get_mem", {Int(1)}), "");
    DurvValue later;
    later.Assign(Result());
    // Imitates an allocator that reuses the address, without relying on it to do so. The copy
    // takes the link and address of the new block but otherwise stays the released pointer, so the
    // refusal must rest on something else that the value carries. The pointer actually returned
    // for the block still works.
    DurvValue sameSpot;
    sameSpot.Assign(base);
    sameSpot.link = later.link;
    sameSpot.payload.pointer = later.payload.pointer;
    EXPECT_EQ(Get("mem", {&sameSpot}), "Bad memory pointer");
    EXPECT_EQ(Get("mem", {&later}), "");
}

TEST_F(DurvLibraryFunctionsTest, CallbackArgumentsAndEnvironment) {
    // Slot 9 is written directly and read through the function, slot 0 the other way round, which
    // shows that both reach the same storage.
    Durv::DurvcallSlot(9).SetInt(4);
    EXPECT_EQ(Get("dc_arg", {Int(9)}), "");
    EXPECT_EQ(Describe(Result()), "i4");
    EXPECT_EQ(Set("dc_arg", {Int(0)}, *Text("x")), "");
    EXPECT_EQ(Describe(Durv::DurvcallSlot(0)), "sx");

    // Long enough to reveal a short fixed buffer, both when the variable is set and when it is
    // read back.
    const std::string long_value(400, 'v');
    EXPECT_EQ(Set("environment", {Text("DURV_TEST_VARIABLE")}, *Text(long_value.c_str())), "");
    EXPECT_EQ(std::getenv("DURV_TEST_VARIABLE"), long_value);
    EXPECT_EQ(Get("environment", {Text("DURV_TEST_VARIABLE")}), "");
    EXPECT_EQ(Describe(Result()), "s" + long_value);
    // A variable that does not exist reads as an empty text and is not an error.
    EXPECT_EQ(Get("environment", {Text("DURV_TEST_UNSET_VARIABLE")}), "");
    EXPECT_EQ(Describe(Result()), "s");
}

TEST_F(DurvLibraryFunctionsTest, AnAttachedClientAnswersTheRequests) {
    // One object serves both interfaces, so it is attached twice, once for dialogs and once for
    // plots.
    struct Client : AutomationClient, PlotClient {
        // Answers the number of buttons, 3, which differs from the second argument of 1 that would
        // be the answer without a client.
        std::int16_t Dialog(std::int16_t, std::int32_t buttons, const String &text,
                            std::int32_t style) override {
            seen = std::string(text.Text()) + "/" + std::to_string(style);
            return std::int16_t(buttons);
        }
        bool InputBox(const String &, String &answer) override {
            // Longer than the function passes on: of these 2000 characters the result keeps 1024.
            answer = String(std::string(2000, 'a').c_str());
            return true;
        }
        bool CloseVideo(std::int32_t) override { return true; }
        std::string seen;
    } client;
    // Attach hands back the former client. It must be restored before client goes out of scope, or
    // a later request would reach a destroyed object.
    AutomationClient *previous = AutomationClient::Attach(&client);
    PlotClient *previousPlot = PlotClient::Attach(&client);
    EXPECT_EQ(Get("dlgbox", {Int(3), Int(1), Text("c#m#a#b#c")}), "");
    EXPECT_EQ(Describe(Result()), "i3");
    EXPECT_EQ(client.seen, "c#m#a#b#c/35");
    EXPECT_EQ(Get("inbox", {Text("p"), Text("d")}), "");
    EXPECT_EQ(Result().Text().Length(), 1024u);
    EXPECT_EQ(Get("avi_close", {Int(1)}), "");
    // Success reported by the client becomes 0, against -1 when none is attached.
    EXPECT_EQ(Describe(Result()), "i0");
    AutomationClient::Attach(previous);
    PlotClient::Attach(previousPlot);
}

namespace {

// Two ranks in one process: what rank 0 sends to rank r is what rank r receives from rank 0.
class LoopbackMpi : public MpiTransport {
public:
    std::int32_t Size() override { return 2; }
    std::int32_t Rank() override { return 0; }
    std::int32_t Root() override { return 0; }
    void SendInt(std::int32_t, std::int32_t v) override { ints.push_back(v); }
    void SendDouble(std::int32_t, double v) override { doubles.push_back(v); }
    // The count gives the length, so the characters need no terminator.
    void SendChars(std::int32_t, const char *text, std::int32_t count) override {
        chars.emplace_back(text, std::size_t(count));
    }
    std::int32_t ReceiveInt(std::int32_t) override { return Pop(ints); }
    double ReceiveDouble(std::int32_t) override { return Pop(doubles); }
    std::int32_t ReceiveChars(std::int32_t, char *text, std::int32_t capacity) override {
        const std::string s = Pop(chars);
        // Copies at most capacity characters and adds no terminator. Whatever does not fit is
        // lost, because the entry has already left the queue.
        const std::int32_t n = std::min<std::int32_t>(capacity, std::int32_t(s.size()));
        std::copy(s.begin(), s.begin() + n, text);
        return n;
    }
    // Takes the oldest entry. The queue must not be empty, since front and pop_front on an empty
    // deque are undefined; a test may receive only what it has sent.
    template <class T> static T Pop(std::deque<T> &q) {
        T v = q.front();
        q.pop_front();
        return v;
    }
    // One queue for each type and none for each rank: order is kept within a type but not between
    // types, and the rank passed in plays no part.
    std::deque<std::int32_t> ints;
    std::deque<double> doubles;
    std::deque<std::string> chars;
};

} // namespace

TEST_F(DurvLibraryFunctionsTest, MpiValuesTravelByKindCode) {
    LoopbackMpi mpi;
    MpiTransport *previous = MpiTransport::Use(&mpi);
    SetMpiState({true, 0, 0});
    const std::string hundred(100, 'h');
    EXPECT_EQ(Get("mpi_send", {Int(-5), Int(1)}), "");
    EXPECT_EQ(Get("mpi_send", {Float(2.25), Int(1)}), "");
    EXPECT_EQ(Get("mpi_send", {Text(hundred.c_str()), Int(1)}), "");
    // Each value is announced by a kind code among the integers: 0 is followed by -5, 1 stands for
    // the float and 2 for the text, whose contents went to the other queues.
    EXPECT_EQ(mpi.ints, (std::deque<std::int32_t>{0, -5, 1, 2}));
    EXPECT_EQ(Get("mpi_send", {Text(std::string(101, 'h').c_str()), Int(1)}), "over max.length of string");
    EXPECT_EQ(Get("mpi_send", {Int(1), Int(2)}), "Bad argument 2 to function mpi_send");
    // Both refusals, a text of 101 characters and rank 2 where the ranks are 0 and 1, come before
    // anything is sent; a lone kind code would put every later receive out of step.
    EXPECT_EQ(mpi.ints.size(), 4u);

    // Values come back in the order they were sent: the code is taken first and decides which
    // queue supplies the value.
    EXPECT_EQ(Get("mpi_receive", {Int(1)}), "");
    EXPECT_EQ(Describe(Result()), "i-5");
    EXPECT_EQ(Get("mpi_receive", {Int(1)}), "");
    EXPECT_EQ(Result().payload.f, 2.25);
    EXPECT_EQ(Get("mpi_receive", {Int(1)}), "");
    EXPECT_EQ(Describe(Result()), "s" + hundred);
    EXPECT_EQ(Get("mpi_receive", {Int(-1)}), "Bad argument 1 to function mpi_receive");
    EXPECT_EQ(Get("mpi_number", {}), "");
    EXPECT_EQ(Describe(Result()), "i2");
    // The mode is switched off and the former transport put back before mpi goes out of scope.
    SetMpiState({});
    MpiTransport::Use(previous);
}

TEST(RandomSequenceTest, FirstUniformsAndGaussConsumption) {
    ResetRandom(0);
    // Compared exactly, so even a change in the order of the floating-point additions that alters
    // the last bit would fail here.
    EXPECT_EQ(UniformRandom(), 0.5771310922801316);
    EXPECT_EQ(UniformRandom(), 0.6230658596974386);
    EXPECT_EQ(UniformRandom(), 0.7697364012685457);
    // Two normal deviates come from one pair of uniforms, provided the first try is accepted, as
    // it is from this seed. The generators must then stand where two plain uniforms leave them.
    ResetRandom(0);
    GaussRandom();
    GaussRandom();
    RandomState afterGauss;
    SaveRandomState(afterGauss);
    ResetRandom(0);
    UniformRandom();
    UniformRandom();
    RandomState afterTwo;
    SaveRandomState(afterTwo);
    EXPECT_EQ(afterGauss.s1, afterTwo.s1);
    EXPECT_EQ(afterGauss.s2, afterTwo.s2);
    EXPECT_EQ(afterGauss.s3, afterTwo.s3);
}
