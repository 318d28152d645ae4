/*
 * Implements the built-in functions a DURV program calls by name, from arithmetic and type
 * conversion to memory blocks, message passing, files, sockets and dialogs. A fixed table gives
 * each function its id, and one class serves them all: Get wraps the request in a small argument
 * reader and switches on the id to the handler of that group, which stores its result in the
 * request. Set does the same for the few functions that can be assigned to. Bad arguments and
 * inactive modes are raised as exceptions, which leave the handler at once.
 */
#include "durv/library/DurvLibraryFunctions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "durv/library/DurvFile.h"
#include "durv/library/DurvSocketChannels.h"
#include "durv/library/DurvTextParse.h"
#include "durv/library/Random.h"
#include "durv/library/RoundToNearest.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvMemoryBlock.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "kernel/app/AutomationClient.h"
#include "kernel/app/PlotClient.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/process/MpiTransport.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/Clock.h"
#include "kernel/system/Environment.h"
#include "kernel/system/MpiProcess.h"
#include "platform/sys/SysBeep.h"
#include "platform/sys/SysEnvironment.h"

namespace {

const char *const Category = "DURV Library Functions";

const DurvErrorMessage OrNeedsIntegers("OR function needs integer arguments");
const DurvErrorMessage LnArgument("zero or negative argument to LN function");
const DurvErrorMessage LogArgument("zero or negative argument to LOG function");
const DurvErrorMessage NotNeedsInteger("NOT functions needs an integer argument");
const DurvErrorMessage SqrtArgument("negative argument to square root");
const DurvErrorMessage ErrorAssignOnly("Error can be assigned only");
const DurvErrorMessage BadMemoryPointer("Bad memory pointer");
const DurvErrorMessage NotMemoryBase("Memory pointer does not point to base of allocated memory");
// NotAnArray fills %1 with the argument's number and %2 with the function's name.
const DurvErrorMessage MustBeArray("Argument %1 in function %2 must be an array");
const DurvErrorMessage ParallelInactive("Cannot execute - parallel mode not active");
const DurvErrorMessage MpiInactive("Cannot execute - MPI mode not active");
const char *const StringTooLong = "over max.length of string";

// Bound for integer arguments on both sides of zero. It lies below the int32_t limit of
// 2147483647, so 2100000000 fits the type yet is outside the accepted range.
constexpr int32_t GeneralRange = 2000000000;
// A string of 100 characters goes out as 101 bytes with its terminator, which still fits the 128
// bytes the receiver accepts. Change the two limits together.
constexpr int32_t MaxMpiString = 100;
constexpr int32_t MpiReceiveCapacity = 128;

// Tag sent ahead of an MPI value so that the receiver knows which read must follow. Sender and
// receiver have to agree on the numbers.
enum MpiKind : int32_t { MpiInt = 0, MpiFloat = 1, MpiString = 2 };

struct Entry {
    const char *name;
    // Selects the handler in Get and Set, so a change here means changing the case labels too.
    int32_t id;
    uint8_t arguments;
    // Zero for mem, dc_arg, error, par_comm and environment, the five functions that Set handles,
    // and one for the others.
    uint8_t readOnly;
    // Either empty or one letter for each argument, with an "a" where read, par_send or sread
    // takes its array.
    const char *kinds;
};

// The ids run from 1 to 77 in row order. A new row also needs a case in Get and in its handler;
// without one in Get the id ends in Values, which leaves the result as it was.
const Entry Table[] = {
    {"abs", 1, 1, 1, ""},
    {"and", 2, 2, 1, ""},
    {"atan", 3, 1, 1, ""},
    {"atan2", 4, 2, 1, ""},
    {"cos", 5, 1, 1, ""},
    {"sin", 6, 1, 1, ""},
    {"exp", 7, 1, 1, ""},
    {"float", 8, 1, 1, ""},
    {"grand", 9, 0, 1, ""},
    {"in", 10, 1, 1, ""},
    {"int", 11, 1, 1, ""},
    {"ln", 12, 1, 1, ""},
    {"log", 13, 1, 1, ""},
    {"max", 14, 2, 1, ""},
    {"min", 15, 2, 1, ""},
    {"not", 16, 1, 1, ""},
    {"or", 17, 2, 1, ""},
    {"out", 18, 1, 1, ""},
    {"sgn", 19, 1, 1, ""},
    {"sqrt", 20, 1, 1, ""},
    {"string", 21, 1, 1, ""},
    {"tan", 22, 1, 1, ""},
    {"type", 23, 1, 1, ""},
    {"urand", 24, 0, 1, ""},
    {"clock", 25, 0, 1, ""},
    {"pi", 26, 0, 1, ""},
    {"degrad", 27, 0, 1, ""},
    {"null", 28, 0, 1, ""},
    {"get_mem", 29, 1, 1, ""},
    {"lose_mem", 30, 2, 1, ""},
    {"mem", 31, 1, 0, ""},
    {"dc_arg", 32, 1, 0, ""},
    {"error", 33, 0, 0, ""},
    {"dim", 34, 0, 1, ""},
    {"open", 35, 3, 1, ""},
    {"close", 36, 0, 1, ""},
    {"read", 37, 2, 1, "av"},
    {"write", 38, 2, 1, "av"},
    {"parse", 39, 2, 1, ""},
    {"preparse", 40, 2, 1, ""},
    {"version", 41, 0, 1, ""},
    {"rel_version", 42, 0, 1, ""},
    {"beta_version", 43, 0, 1, ""},
    {"alpha_version", 44, 0, 1, ""},
    {"par_comm", 45, 1, 0, ""},
    {"par_send", 46, 2, 1, "va"},
    {"par_receive", 47, 2, 1, "va"},
    {"par_flush", 48, 1, 1, ""},
    {"par_process", 49, 0, 1, ""},
    {"par_on", 50, 0, 1, ""},
    {"par_broadcast", 51, 0, 1, ""},
    {"pointer_type", 52, 1, 1, ""},
    {"environment", 53, 1, 0, ""},
    {"par_number", 54, 0, 1, ""},
    {"sopen", 55, 2, 1, ""},
    {"sclose", 56, 1, 1, ""},
    {"sread", 57, 3, 1, "avv"},
    {"swrite", 58, 3, 1, "avv"},
    {"round", 59, 1, 1, ""},
    {"os", 60, 0, 1, ""},
    {"stringfmt", 61, 3, 1, ""},
    {"xmlparse", 62, 2, 1, "aa"},
    {"notify", 63, 3, 1, ""},
    {"msgbox", 64, 3, 1, ""},
    {"dlgbox", 65, 3, 1, ""},
    {"beep", 66, 2, 1, ""},
    {"inbox", 67, 2, 1, ""},
    {"mpi_on", 68, 0, 1, ""},
    {"mpi_number", 69, 0, 1, ""},
    {"mpi_thisrank", 70, 0, 1, ""},
    {"mpi_rootrank", 71, 0, 1, ""},
    {"mpi_send", 72, 2, 1, ""},
    {"mpi_receive", 73, 1, 1, ""},
    {"save_image", 74, 7, 1, ""},
    {"avi_open", 75, 6, 1, ""},
    {"avi_close", 76, 1, 1, ""},
    {"avi_frame", 77, 1, 1, ""},
};

// The arguments of one call, with the readers and the function's errors.
class Call {
public:
    // Keeps references only, so a Call must not outlive the function and request it was made from.
    Call(const DurvIntrinsic &function, IntrinsicRequest &request) : f(function), r(request) {}

    // Arguments are numbered from 1, as in the error texts, while the array starts at 0: Arg(2)
    // reads arguments[1]. The number must lie within the count declared in the table.
    const DurvValue &Arg(int n) const { return r.arguments[n - 1]; }
    double Float(int n) const { return Arg(n).GetFloat(); }
    int32_t Int(int n) const { return Arg(n).GetIntInRange(-GeneralRange, GeneralRange); }
    String Text(int n) const { return Arg(n).ToString(); }
    bool IsInt(int n) const { return Arg(n).type == DurvValue::TypeInt; }
    bool IsNumber(int n) const { return IsInt(n) || Arg(n).type == DurvValue::TypeFloat; }
    // An integer argument as it is, else "Bad argument".
    int32_t StrictInt(int n) const {
        if (!IsInt(n))
            BadArg(n);
        // The type is already known, so the payload is taken whole, without the GeneralRange limit
        // that Int applies.
        return Arg(n).payload.i;
    }

    // Names the argument by its number and the function by its DURV name. It does not return, so
    // code after a failed check can rely on that check.
    [[noreturn]] void BadArg(int n) const {
        throw DurvExcept(
            FormatMessageArgs(DurvTexts::BadArgument.Text(), IntToString(n).Text(), f.name.Text()).Text());
    }
    [[noreturn]] void NotAnArray(int n) const {
        throw TVRExcept(FormatMessageArgs(MustBeArray.Text(), IntToString(n).Text(), f.name.Text()));
    }

    const DurvIntrinsic &f;
    IntrinsicRequest &r;
};

void RequireParallel() {
    if (!ParallelActive())
        throw TVRExcept(String(ParallelInactive));
}

// Both the active flag and the transport are tested, so callers can use the returned reference
// without a null test. mpi_on reads the flag alone and therefore gives an answer where this would
// throw.
MpiTransport &RequireMpi() {
    MpiTransport *mpi = MpiTransport::Current();
    if (!MpiState().active || !mpi)
        throw TVRExcept(String(MpiInactive));
    return *mpi;
}

// The block record a memory pointer belongs to, when that record is still in the DURV state's list
// and the pointer lies inside it; else "Bad memory pointer".
DurvMemoryBlock &LiveBlock(const DurvValue &pointer) {
    const auto *element = static_cast<const DurvValue *>(pointer.GetPointer(DurvValue::KindMemory));
    DurvMemoryBlock *block = TheDurvState().LiveBlock(pointer);
    // The null test has to come first, since Holds is called on the block itself.
    if (!block || !block->Holds(element))
        throw DurvExcept(BadMemoryPointer);
    return *block;
}

DurvValue &MemoryElement(const DurvValue &pointer) {
    // Called for its check alone: it throws unless the pointer lies in a live block, and only then
    // may the payload below be dereferenced.
    LiveBlock(pointer);
    return *static_cast<DurvValue *>(pointer.payload.pointer);
}

// Returns the slot itself and not a copy, so that Get can read it and Set can assign to it. Valid
// numbers run from 0 to CallbackSlotCount - 1; others are an error in argument 1.
DurvValue &CallbackSlot(const Call &call) {
    const int32_t n = call.Int(1);
    if (n < 0 || n >= Durv::CallbackSlotCount)
        throw DurvArgExcept(1);
    return Durv::DurvcallSlot(n);
}

// An empty text passes, as it has no character to refuse, which is why AnswerValue tests for empty
// text first.
bool OnlyCharacters(const char *text, const char *allowed) {
    for (const char *c = text; *c; ++c)
        if (!std::strchr(allowed, *c))
            return false;
    return true;
}

// A "%d" read of the text: the first integer, false when there is none or it is out of range.
bool ScanInt(const char *text, int32_t &value) {
    char *end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old value has
    // to be wiped before the call.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // ERANGE catches overflow where long has 32 bits, the explicit limits where it has 64. Text
    // after the number is ignored, so "12 34" reads as 12.
    if (end == text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    value = int32_t(n);
    return true;
}

// A "%lf" read: the first number, false when there is none or a double cannot hold it.
bool ScanFloat(const char *text, double &value) {
    char *end = nullptr;
    value = std::strtod(text, &end);
    // strtod returns infinity on overflow, so "1e999" is refused here.
    return end != text && std::isfinite(value);
}

// An answer typed to "in": an integer, a float, or else the text itself.
void AnswerValue(const String &line, DurvValue &value) {
    const char *text = line.Text();
    int32_t n = 0;
    double x = 0;
    // The characters decide the branch before the number is read. "42" becomes an integer and
    // "1.5e3" the float 1500, while "12 apples" stays text. "99999999999" has integer characters
    // only but is out of range, so it ends as a string and not as a float.
    if (*text && OnlyCharacters(text, "0123456789 +-")) {
        if (ScanInt(text, n)) {
            value.SetInt(n);
            return;
        }
    } else if (*text && OnlyCharacters(text, "0123456789 +-.eE") && ScanFloat(text, x)) {
        value.SetFloat(x);
        return;
    }
    value.SetString(line);
}

String ReadConsoleLine(const String &prompt) {
    InputStack &input = *InputStack::Instance();
    // Makes the keyboard the input source for this one line. The push needs its pop on both ways
    // out, hence the catch block: an exception from ReadText would otherwise leave the keyboard on
    // the stack.
    input.PushKeyboard();
    String line;
    bool endOfInput = false;
    try {
        input.ReadText(line, prompt, &endOfInput);
    } catch (...) {
        input.Pop();
        throw;
    }
    input.Pop();
    // An empty typed line arrives as a bare line end.
    while (!line.IsEmpty() && (line[line.Length() - 1] == '\n' || line[line.Length() - 1] == '\r'))
        line = line.Substr(0, line.Length() - 1);
    return line;
}

// Windows button sets of the message-box kinds 0 to 5.
unsigned ButtonSet(int32_t kind) {
    static const unsigned sets[] = {2, 1, 1, 5, 4, 3};
    // Kind 1 and numbers outside 0 to 5 give 0; kind 0 gives 2 and kind 3 gives 5.
    return kind == 1 || kind < 0 || kind > 5 ? 0u : sets[kind];
}

String Limited(const String &text, int limit) { return text.Length() > limit ? text.Substr(0, limit) : text; }

void MpiSend(const Call &call) {
    MpiTransport &mpi = RequireMpi();
    const DurvValue &value = call.Arg(1);
    // Type, rank and length are checked before the first send. A failure after the tag had gone
    // out would leave the receiver waiting for the value.
    if (value.type != DurvValue::TypeInt && value.type != DurvValue::TypeFloat &&
        value.type != DurvValue::TypeString)
        call.BadArg(1);
    const int32_t rank = call.Int(2);
    if (rank < 0 || rank >= mpi.Size())
        call.BadArg(2);
    if (value.type == DurvValue::TypeString && value.Text().Length() > MaxMpiString)
        throw DurvExcept(StringTooLong);
    switch (value.type) {
    case DurvValue::TypeInt:
        // The tag goes first and the value second, to the same rank, because MpiReceive reads them
        // in that order.
        mpi.SendInt(rank, MpiInt);
        mpi.SendInt(rank, value.payload.i);
        break;
    case DurvValue::TypeFloat:
        mpi.SendInt(rank, MpiFloat);
        mpi.SendDouble(rank, value.payload.f);
        break;
    default:
        mpi.SendInt(rank, MpiString);
        // The extra byte carries the terminating zero.
        mpi.SendChars(rank, value.Text().Text(), int32_t(value.Text().Length() + 1));
        break;
    }
}

void MpiReceive(const Call &call) {
    MpiTransport &mpi = RequireMpi();
    const int32_t rank = call.Int(1);
    if (rank < 0 || rank >= mpi.Size())
        call.BadArg(1);
    // Reading the tag uses it up and picks the read that must follow. An unknown tag is reported
    // as a bad argument 1.
    switch (mpi.ReceiveInt(rank)) {
    case MpiInt:
        call.r.value.SetInt(mpi.ReceiveInt(rank));
        break;
    case MpiFloat:
        call.r.value.SetFloat(mpi.ReceiveDouble(rank));
        break;
    case MpiString: {
        char text[MpiReceiveCapacity + 1] = {};
        const int32_t count = mpi.ReceiveChars(rank, text, MpiReceiveCapacity);
        // The buffer is one byte longer than the capacity, so a count of 128 still leaves room for
        // the zero. A count below 1 or above 128 gives an empty string.
        text[count > 0 && count <= MpiReceiveCapacity ? count : 0] = 0;
        call.r.value.SetText(text);
        break;
    }
    default:
        call.BadArg(1);
    }
}

// The first argument's type decides how the two are compared and what type comes back. max(2, 3.5)
// works on integers, since the second argument goes through Int, while max(3.5, 2) works on floats
// and gives 3.5.
void MaxMin(const Call &call, bool max) {
    for (int n = 1; n <= 2; ++n)
        if (!call.IsNumber(n))
            call.BadArg(n);
    if (call.IsInt(1)) {
        const int32_t a = call.Arg(1).payload.i;
        const int32_t b = call.Int(2);
        call.r.value.SetInt(max ? std::max(a, b) : std::min(a, b));
    } else {
        const double a = call.Float(1);
        const double b = call.Float(2);
        call.r.value.SetFloat(max ? std::max(a, b) : std::min(a, b));
    }
}

// Id 8 makes a float, id 11 an integer. An argument that is neither a number nor a string leaves
// the result as it was on entry.
void Conversion(const Call &call, int32_t id) {
    const DurvValue &arg = call.Arg(1);
    DurvValue &out = call.r.value;
    if (id == 8) {
        if (call.IsNumber(1))
            out.SetFloat(arg.GetFloat());
        else if (arg.HoldsString())
            out.SetFloat(DurvTextParse::TextToFloat(arg.Text()));
    } else {
        if (call.IsNumber(1))
            out.SetInt(call.Int(1));
        else if (arg.HoldsString())
            out.SetInt(DurvTextParse::TextToInteger(arg.Text()));
    }
}

void Bitwise(const Call &call, int32_t id) {
    switch (id) {
    case 2:
        // Works on bits and not on truth values: and(6, 3) is 2. A wrong type is reported as a bad
        // argument here, while not and or have messages of their own.
        call.r.value.SetInt(call.StrictInt(1) & call.StrictInt(2));
        break;
    case 16:
        if (!call.IsInt(1))
            throw DurvExcept(NotNeedsInteger);
        // Inverts all the bits, so not(0) is -1 and not(1) is -2.
        call.r.value.SetInt(~call.Arg(1).payload.i);
        break;
    default:
        if (!call.IsInt(1) || !call.IsInt(2))
            throw DurvExcept(OrNeedsIntegers);
        call.r.value.SetInt(call.Arg(1).payload.i | call.Arg(2).payload.i);
        break;
    }
}

void Maths(const Call &call, int32_t id) {
    DurvValue &out = call.r.value;
    switch (id) {
    case 1:
        // The result is a float even for an integer argument: abs(-3) gives 3.0.
        out.SetFloat(std::fabs(call.Float(1)));
        break;
    case 3:
        out.SetFloat(std::atan(call.Float(1)));
        break;
    case 4:
        out.SetFloat(std::atan2(call.Float(1), call.Float(2)));
        break;
    case 5:
        out.SetFloat(std::cos(call.Float(1)));
        break;
    case 6:
        out.SetFloat(std::sin(call.Float(1)));
        break;
    case 7:
        out.SetFloat(std::exp(call.Float(1)));
        break;
    case 12:
    case 13: {
        // ln and log share the check, as neither is defined at zero or below; the message and the
        // base differ.
        const double x = call.Float(1);
        if (x <= 0.0)
            throw DurvExcept(id == 12 ? LnArgument : LogArgument);
        out.SetFloat(id == 12 ? std::log(x) : std::log10(x));
        break;
    }
    case 20: {
        const double x = call.Float(1);
        if (x < 0.0)
            throw DurvExcept(SqrtArgument);
        out.SetFloat(std::sqrt(x));
        break;
    }
    case 22:
        out.SetFloat(std::tan(call.Float(1)));
        break;
    case 19:
        // The result keeps the argument's type. Zero counts with the positive numbers, so sgn(0)
        // is 1 and not 0.
        if (call.IsInt(1))
            out.SetInt(call.Arg(1).payload.i < 0 ? -1 : 1);
        else if (call.IsNumber(1))
            out.SetFloat(call.Arg(1).payload.f < 0.0 ? -1.0 : 1.0);
        else
            call.BadArg(1);
        break;
    case 59:
        out.SetInt(RoundToNearest(call.Float(1)));
        break;
    }
}

void Memory(const Call &call, int32_t id) {
    if (id == 29) {
        // A size below 1 is raised to 1, so get_mem(0) still yields one element.
        const int32_t n = std::max(call.Int(1), 1);
        auto *block = new DurvMemoryBlock(n);
        // The state's list holds the block from here on, until lose_mem takes it out and deletes
        // it.
        TheDurvState().memoryBlocks.Append(block);
        call.r.value.SetPointer(static_cast<void *>(block->Values()), DurvValue::KindMemory);
        // Besides the address, the pointer records its block and that block's generation, so the
        // three have to be set together.
        call.r.value.link = block;
        call.r.value.generation = block->Generation();
        return;
    }
    if (id == 31) {
        // Reading copies the element into the result; Set writes to the same element through
        // MemoryElement.
        call.r.value.Assign(MemoryElement(call.Arg(1)));
        return;
    }
    DurvMemoryBlock &block = LiveBlock(call.Arg(2));
    // A pointer moved on inside the block passes LiveBlock, but only the address of the first
    // element may release it.
    if (call.Arg(2).payload.pointer != block.Values())
        throw DurvExcept(NotMemoryBase);
    // Remove takes the block off the list before it is deleted, so later lookups in the list
    // cannot reach freed memory.
    delete TheDurvState().memoryBlocks.Remove(&block);
}

// Receiving, sending and flushing need parallel mode and raise an error without it. The queries
// with ids 49, 50, 51 and 54 make no such demand, so a program can ask par_on first.
void Parallel(const Call &call, int32_t id) {
    switch (id) {
    case 45:
        RequireParallel();
        call.r.value.Receive(call.Int(1));
        break;
    case 46:
    case 47: {
        RequireParallel();
        const DurvValue &array = call.Arg(2);
        // Both tests must pass before FromValue may treat the argument as an array; a symbol type
        // with a null symbol is refused too.
        if (array.type != DurvValue::TypeSymbol || !array.payload.symbol)
            call.NotAnArray(2);
        DurvArray &a = DurvArray::FromValue(array);
        if (id == 46)
            a.Send(call.Int(1));
        else
            a.Receive(call.Int(1));
        break;
    }
    case 48:
        RequireParallel();
        CommFlush(call.Int(1));
        break;
    case 49:
        call.r.value.SetInt(ProcessId());
        break;
    case 50:
        call.r.value.SetInt(ParallelActive() ? 1 : 0);
        break;
    case 51:
        call.r.value.SetInt(AllClients);
        break;
    case 54:
        call.r.value.SetInt(ProcessCount());
        break;
    }
}

void DataFile(const Call &call, int32_t id) {
    DurvValue &out = call.r.value;
    switch (id) {
    case 35:
        out.SetInt(DurvFile::Open(call.Arg(1), call.Arg(2), call.Arg(3)));
        break;
    case 36:
        // close sets no result, unlike the three calls around it, which return a status code.
        DurvFile::Close();
        break;
    case 37:
        out.SetInt(DurvFile::Read(call.Arg(1), call.Arg(2)));
        break;
    case 38:
        out.SetInt(DurvFile::Write(call.Arg(1), call.Arg(2)));
        break;
    }
}

void SocketChannels(const Call &call, int32_t id) {
    DurvValue &out = call.r.value;
    switch (id) {
    case 55:
        out.SetInt(DurvSocketChannels::Open(call.Arg(1), call.Arg(2)));
        break;
    case 56:
        out.SetInt(DurvSocketChannels::Close(call.Arg(1)));
        break;
    case 57:
        out.SetInt(DurvSocketChannels::Read(call.Arg(1), call.Arg(2), call.Arg(3)));
        break;
    case 58:
        out.SetInt(DurvSocketChannels::Write(call.Arg(1), call.Arg(2), call.Arg(3)));
        break;
    }
}

// parse and preparse share one routine that fills in the result itself, with the flag telling it
// which was called. xmlparse hands back an integer instead.
void TextParsing(const Call &call, int32_t id) {
    if (id == 62)
        call.r.value.SetInt(DurvTextParse::XmlParse(call.Arg(1), call.Arg(2)));
    else
        DurvTextParse::Parse(call.Arg(1), call.Arg(2), id == 40, call.r.value);
}

void Mpi(const Call &call, int32_t id) {
    switch (id) {
    case 68:
        call.r.value.SetInt(MpiState().active ? 1 : 0);
        break;
    case 69:
        call.r.value.SetInt(RequireMpi().Size());
        break;
    case 70:
        call.r.value.SetInt(RequireMpi().Rank());
        break;
    case 71:
        call.r.value.SetInt(RequireMpi().Root());
        break;
    case 72:
        MpiSend(call);
        break;
    case 73:
        MpiReceive(call);
        break;
    }
}

void Automation(const Call &call, int32_t id) {
    AutomationClient &client = AutomationClient::Attached();
    PlotClient &plot = PlotClient::Attached();
    DurvValue &out = call.r.value;
    // Cuts a text argument to MaxText characters before a client gets it.
    const auto text = [&call](int n) { return Limited(call.Text(n), AutomationClient::MaxText); };
    switch (id) {
    case 63:
        out.SetInt(client.Notify(int16_t(call.Int(1)), call.Int(2), text(3)));
        break;
    case 65: {
        const int32_t buttons = call.Int(1);
        // The count is checked first because it bounds the next test: with 2 buttons, a
        // preselected button 3 is a bad argument 2.
        if (buttons < 1 || buttons > 3)
            call.BadArg(1);
        const int32_t preselected = call.Int(2);
        if (preselected < 1 || preselected > buttons)
            call.BadArg(2);
        out.SetInt(client.Dialog(int16_t(preselected), buttons, text(3), 35));
        break;
    }
    case 67: {
        // Goes in with the text of argument 2 and comes back with the reply. When InputBox returns
        // false the result is an empty string.
        String answer = text(2);
        out.SetString(client.InputBox(text(1), answer) ? Limited(answer, AutomationClient::MaxText)
                                                       : String());
        break;
    }
    case 74:
        // The request's fields are not in the order of the DURV arguments: argument 1 lands in
        // third place. Success is reported as 0 and failure as -1, as in the video calls below.
        out.SetInt(plot.SaveImage({text(2), Limited(call.Text(3), PlotClient::MaxFormat), call.Int(1),
                                   call.Int(4), call.Int(5), int16_t(call.Int(6)), int16_t(call.Int(7))})
                       ? 0
                       : -1);
        break;
    case 75:
        out.SetInt(plot.OpenVideo({text(2), call.Int(3), call.Int(4), call.Int(5), int16_t(call.Int(1)),
                                   int16_t(call.Int(6))})
                       ? 0
                       : -1);
        break;
    case 76:
        out.SetInt(plot.CloseVideo(call.Int(1)) ? 0 : -1);
        break;
    case 77:
        out.SetInt(plot.AddVideoFrame(call.Int(1)) ? 0 : -1);
        break;
    }
}

void ConsoleIo(const Call &call, int32_t id) {
    Console &console = *Console::Instance();
    switch (id) {
    case 10:
        AnswerValue(ReadConsoleLine(call.Text(1)), call.r.value);
        break;
    case 18:
        // Writes the text with a line end and flushes it, and sets no result.
        console << call.Text(1).Text() << std::endl;
        break;
    case 64:
        call.r.value.SetInt(
            console.MessageBox(call.Text(1).Text(), call.Text(2).Text(), ButtonSet(call.Int(3))));
        break;
    case 66:
        call.r.value.SetInt(SysBeep(call.Int(1), call.Int(2)) ? 1 : 0);
        break;
    }
}

void Values(const Call &call, int32_t id) {
    DurvValue &out = call.r.value;
    switch (id) {
    case 9:
        out.SetFloat(GaussRandom());
        break;
    case 21:
        out.SetString(call.Text(1));
        break;
    case 23:
        // Shifts the internal type code up by one, so code 0 is reported as 1.
        out.SetInt(call.Arg(1).type + 1);
        break;
    case 24:
        out.SetFloat(UniformRandom());
        break;
    case 25:
        // Counts hundredths of a second and drops the remainder: 12345 ms gives 1234.
        out.SetInt(int32_t(ElapsedMilliseconds() / 10));
        break;
    case 26:
        out.SetFloat(3.141592653589793);
        break;
    case 27:
        out.SetFloat(0.017453292519943295);
        break;
    case 28:
        out.SetPointer(static_cast<void *>(nullptr), 0);
        break;
    case 32:
        out.Assign(CallbackSlot(call));
        break;
    case 33:
        // Reading is refused because error has a meaning only as the target of an assignment,
        // which Set handles.
        throw DurvExcept(ErrorAssignOnly);
    case 34:
        out.SetInt(Dimension());
        break;
    case 41:
        out.SetFloat(double(VersionNumber()));
        break;
    case 42:
        out.SetInt(BuildNumber());
        break;
    case 43:
        out.SetInt(BuildNumber2());
        break;
    case 44:
        out.SetInt(BuildNumber3());
        break;
    case 52:
        call.Arg(1).GetPointer(0);
        out.SetInt(call.Arg(1).kind);
        break;
    case 53:
        out.SetString(GetEnvironment(call.Text(1)));
        break;
    case 60:
        out.SetInt(1);
        break;
    case 61:
        out.SetString(call.Arg(1).ToFormattedString(call.Int(2), call.Int(3)));
        break;
    }
}

void SetEnvironmentValue(const Call &call) {
    const String name = call.Text(1);
    // An equals sign separates name and value in the environment, so a name cannot hold one. Find
    // gives 0 for a name that starts with it, hence the test for >= 0.
    if (name.IsEmpty() || name.Find('=') >= 0)
        throw DurvArgExcept(1);
    SysSetEnv(name.Text(), call.r.value.ToString().Text());
}

} // namespace

DurvLibraryFunctions::DurvLibraryFunctions(const char *name, int32_t id, uint8_t argumentCount,
                                           uint8_t readOnly, const char *argumentKinds)
    : DurvIntrinsic(name, id, argumentCount, readOnly, argumentKinds, Category, 0) {}

// The id picks a group here and the group's handler switches on it again, so a function needs its
// case in both places. Ids not listed go to Values, which serves the constants, random numbers,
// version numbers and similar queries.
void DurvLibraryFunctions::Get(IntrinsicRequest &request) {
    const Call call(*this, request);
    switch (id) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
    case 19:
    case 20:
    case 22:
    case 59:
        Maths(call, id);
        break;
    case 2:
    case 16:
    case 17:
        Bitwise(call, id);
        break;
    case 8:
    case 11:
        Conversion(call, id);
        break;
    case 14:
    case 15:
        MaxMin(call, id == 14);
        break;
    case 10:
    case 18:
    case 64:
    case 66:
        ConsoleIo(call, id);
        break;
    case 29:
    case 30:
    case 31:
        Memory(call, id);
        break;
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 54:
        Parallel(call, id);
        break;
    case 63:
    case 65:
    case 67:
    case 74:
    case 75:
    case 76:
    case 77:
        Automation(call, id);
        break;
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
        Mpi(call, id);
        break;
    case 35:
    case 36:
    case 37:
    case 38:
        DataFile(call, id);
        break;
    case 55:
    case 56:
    case 57:
    case 58:
        SocketChannels(call, id);
        break;
    case 39:
    case 40:
    case 62:
        TextParsing(call, id);
        break;
    default:
        Values(call, id);
        break;
    }
}

// Carries out an assignment to one of the functions whose readOnly is 0 in the table. Other ids
// pass through without effect.
void DurvLibraryFunctions::Set(IntrinsicRequest &request) {
    const Call call(*this, request);
    switch (id) {
    case 31:
        // Writes into the block itself, after the same pointer checks as a read.
        MemoryElement(call.Arg(1)).Assign(request.value);
        break;
    case 32:
        CallbackSlot(call).Assign(request.value);
        break;
    case 33:
        // The assigned value becomes the text of a DURV error, so a program can raise failures of
        // its own this way.
        throw DurvExcept(request.value.ToString().Text());
    case 45:
        // The counterpart of reading par_comm: assignment sends the value, reading receives one.
        request.value.Send(call.Int(1));
        break;
    case 53:
        SetEnvironmentValue(call);
        break;
    }
}

void DurvLibraryFunctions::Reset() { CallIntrinsic(nullptr); }

// The caller owns the functions through the returned vector. Their names and kinds point to string
// literals, which last as long as the program.
std::vector<std::unique_ptr<DurvLibraryFunctions>> MakeDurvLibraryFunctions() {
    DurvFile::InstallHooks();
    std::vector<std::unique_ptr<DurvLibraryFunctions>> functions;
    for (const Entry &e : Table)
        functions.push_back(
            std::make_unique<DurvLibraryFunctions>(e.name, e.id, e.arguments, e.readOnly, e.kinds));
    return functions;
}
