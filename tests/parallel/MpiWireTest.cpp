/*
 * Checks what travels from rank 0 to rank 1 when values, command lines and shared variables are
 * sent. In each test the sender sends and returns early, while the receiver goes on to read and
 * compare. No barrier separates the tests, so the receiver has to take exactly what was sent, in
 * the same order; a message left over could be taken for the next test's first one.
 */
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvValue.h"
#include "durv/runtime/Symbol.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/MpiProcess.h"
#include "parallel/MpiClientInput.h"
#include "parallel/MpiCommandEcho.h"
#include "parallel/MpiSharing.h"
#include "parallel/MpiValueWire.h"
#include "parallel/OpenMpiMode.h"

#include <gtest/gtest.h>
#include <mpi.h>

#include <memory>
#include <string>
#include <vector>

// Every test runs on both ranks of a two-rank job: rank 0 sends, rank 1 receives.
namespace {

bool Sender() { return MpiState().rank == 0; }

// Changes only the root and the transmit mark and keeps the rest of the state, the rank included.
// The setting lasts beyond the test, so each test that reads lines sets it again.
void Follow(bool transmit) {
    MpiProcessState state = MpiState();
    state.root = 0;
    state.transmit = transmit;
    SetMpiState(state);
}

// A value does not own the array it holds: the caller keeps it.
std::unique_ptr<DurvArray> MakeArray(DurvValue &value) {
    // Two by three gives six elements, numbered 0 to 5 in one run and holding 1 to 6.
    const std::int32_t sizes[] = {2, 3};
    auto array = std::make_unique<DurvArray>(2, sizes);
    value.SetInt(0);
    value.type = DurvValue::TypeArray;
    value.payload.array = array.get();
    for (std::int32_t n = 0; n < 6; ++n)
        array->Element(n).SetInt(n + 1);
    return array;
}

// Takes one integer straight from MPI, past the receiving code under test, so the layout of a
// message can be checked number by number.
std::int32_t RawInt() {
    std::int32_t value = -99;
    MPI_Recv(&value, 1, MPI_INT, 0, 21, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return value;
}

std::string ReadLine() {
    MpiClientInput input;
    String line;
    input.ReadLine(line, String(), nullptr);
    return line.Text();
}

// The text "no error" stands for a line that was read normally, so it cannot pass for an expected
// message.
std::string ReadError() {
    try {
        ReadLine();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "no error";
}

TEST(MpiWireTest, ValuesArriveEqualAsTheirMessages) {
    DurvValue i, r, empty, text, array;
    i.SetInt(42);
    r.SetFloat(2.5);
    empty.SetText("");
    text.SetText("hello");
    const std::unique_ptr<DurvArray> sent = MakeArray(array);
    if (Sender()) {
        // The array and the empty text go out twice: the first copies are read back as values, the
        // second ones as raw messages.
        for (DurvValue *v : {&i, &r, &empty, &text, &array, &array, &empty})
            MpiSendValue(*v, 1);
        return;
    }
    DurvValue got[5];
    for (DurvValue &v : got)
        MpiReceiveValue(v);
    EXPECT_EQ(got[0].type, DurvValue::TypeInt);
    EXPECT_EQ(got[0].payload.i, 42);
    EXPECT_EQ(got[1].payload.f, 2.5);
    ASSERT_TRUE(got[2].HoldsString());
    EXPECT_STREQ(got[2].Text().Text(), "");
    EXPECT_STREQ(got[3].Text().Text(), "hello");
    ASSERT_EQ(got[4].type, DurvValue::TypeArray);
    // Receiving creates a new array that the value does not own, so the test takes it over and
    // frees it.
    const std::unique_ptr<DurvArray> received(got[4].payload.array);
    DurvArray &a = *received;
    ASSERT_EQ(a.Dimensions(), 2);
    EXPECT_EQ(a.DimSize(0), 2);
    EXPECT_EQ(a.DimSize(1), 3);
    for (std::int32_t n = 0; n < 6; ++n)
        EXPECT_EQ(a.Element(n).payload.i, n + 1);
    std::vector<std::int32_t> raw;
    // Six integers come before the elements and each of the six elements takes four: 6 + 6 x 4 =
    // 30 receives. The opening six end with the number of dimensions, 2, and the sizes 2 and 3;
    // each element's four end with its value.
    for (int k = 0; k < 6 + 6 * 4; ++k)
        raw.push_back(RawInt());
    std::vector<std::int32_t> expected = {0, 0, 4, 2, 2, 3};
    for (std::int32_t n = 1; n <= 6; ++n)
        expected.insert(expected.end(), {0, 0, 0, n});
    EXPECT_EQ(raw, expected);
    // A braced list is evaluated from left to right, so the four receives keep the order of the
    // messages.
    EXPECT_EQ((std::vector<std::int32_t>{RawInt(), RawInt(), RawInt(), RawInt()}),
              (std::vector<std::int32_t>{0, 0, 2, 0}));
    MPI_Status status;
    // An empty text still sends a message of no characters. It has to be received as well, or it
    // would stay in the way of later reads.
    MPI_Probe(0, 21, MPI_COMM_WORLD, &status);
    int count = -1;
    MPI_Get_count(&status, MPI_CHAR, &count);
    EXPECT_EQ(count, 0);
    char none = 0;
    MPI_Recv(&none, 0, MPI_CHAR, 0, 21, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
}

TEST(MpiWireTest, LinesArriveAndAnOverflowLeavesTheStreamAligned) {
    // A line of 1023 characters is the longest that fits; one more raises the overflow. The long
    // line is still used up, so the next read gives "next" and not the rest of it.
    const std::string longest(1023, 'a');
    const std::string tooLong(1024, 'b');
    if (Sender()) {
        MpiCommandEcho echo;
        for (const std::string &line :
             {std::string("abc"), longest, tooLong, std::string("next"), std::string("DURVshare x")})
            echo.Echo(String(line.c_str()));
        return;
    }
    Follow(true);
    EXPECT_EQ(ReadLine(), "abc");
    EXPECT_EQ(ReadLine(), longest);
    EXPECT_EQ(ReadError(), "MPI buffer overflow");
    EXPECT_EQ(ReadLine(), "next");
    EXPECT_EQ(ReadLine(), "DURVshare x");
}

TEST(MpiWireTest, AnUnsendableShareSendsNothing) {
    // Three values that cannot be shared: a pointer, an integer marked as memory, and an array
    // with a pointer in its fifth element, which is found only by looking inside.
    DurvValue pointer, memory, holding, proper;
    pointer.SetPointer(&pointer, DurvValue::KindUserPointer1);
    memory.SetInt(1);
    memory.kind = DurvValue::KindMemory;
    const std::unique_ptr<DurvArray> held = MakeArray(holding);
    holding.payload.array->Element(4).SetPointer(&holding, DurvValue::KindUserPointer1);
    proper.SetInt(5);
    if (Sender()) {
        Follow(true);
        for (DurvValue *v : {&pointer, &memory, &holding}) {
            try {
                MpiShareValue(String("w"), *v);
                ADD_FAILURE() << "shared";
            } catch (const DurvExcept &) {
                EXPECT_STREQ(LastErrorText(), "Cannot SEND that type of parameter");
            }
        }
        // The one proper share comes last. Had a refused value sent anything, the receiver's
        // single read would meet that first.
        MpiShareValue(String("mpi_wire_w"), proper);
        return;
    }
    Follow(true);
    // ReadLine carries out a share itself and returns an empty line; the value is then found in
    // the symbol, whose name is 10 characters long.
    EXPECT_EQ(ReadLine(), "");
    const Symbol *symbol = Durv::LookupSymbol("mpi_wire_w", 10, false);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->value.payload.i, 5);
}

TEST(MpiWireTest, ARankWithTheMarkOffHearsOnlyTheLinesThatBringItBack) {
    if (Sender()) {
        MpiCommandEcho echo;
        for (const char *line : {"print x", "mpi transmit on", "quit"})
            echo.Echo(String(line));
        return;
    }
    // With the mark off, "print x" is still taken from the stream but comes back empty, so three
    // lines need three reads.
    Follow(false);
    EXPECT_EQ(ReadLine(), "");
    EXPECT_EQ(ReadLine(), "mpi transmit on");
    EXPECT_EQ(ReadLine(), "quit");
}

} // namespace

// The mode has to be set before StartMpi, and it is static because it is kept by address.
int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    static OpenMpiMode mode;
    MpiMode::Current() = &mode;
    StartMpi(argc, argv);
    const int failed = RUN_ALL_TESTS();
    MpiShutdown(0);
    return failed;
}
