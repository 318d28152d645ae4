// The kernel's "set", "print" and "parallel" keywords: each call handles one keyword and its
// parameters, after every processor has been offered it.

#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/app/RandomRecord.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/LogConsole.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/MemPool.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/SaveTarget.h"
#include "kernel/process/MpiMode.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/ProcessConnector.h"
#include "kernel/system/Environment.h"
#include "kernel/system/ModelMemory.h"
#include "kernel/system/MpiProcess.h"
#include "kernel/system/Paths.h"

#include <algorithm>
#include <array>
#include <iomanip>

namespace {

// The tables further down hold references to these words and the keyword lists hold their
// addresses, so they must stay objects with static lifetime.
const Keyword SetPagination("pagination", "Library Set Commands");
const Keyword SetCaseSensitivity("case_sensitivity", "Library Set Commands");
const Keyword SetLog("log", "Library Set Commands");
const Keyword SetLogfile("logfile", "Library Set Commands");
const Keyword SetSafeConversion("safe_conversion", "Library Set Commands");
const Keyword SetEchoWord("echo", "Library Set Commands");
const Keyword SetPagelen("pagelen", "Library Set Commands");
const Keyword SetRandom("random", "Library Set Commands");
const Keyword SetMemoryWord("memory", "Library Set Commands");
const Keyword SetWarning("warning", "Library Set Commands");
const Keyword SetNotice("notice", "Library Set Commands");
const Keyword SetMainwin("mainwin", "Library Set Commands");
const Keyword SetCwdir("cwdir", "Library Set Commands");
const Keyword EchoFileWord("file", "Library Set Commands");
const Keyword EchoNameWord("name", "Library Set Commands");
const Keyword MemoryLockWord("lock", "Library Set Commands");
const Keyword MemoryAddWord("add", "Library Set Commands");
const Keyword SizeWord("size", "Library Set Commands");
const KeywordPlain PositionWord("position");

const KeywordPlain PrintMacroWord("macro");
const Keyword PrintMemoryWord("memory", "Library Print Commands");
const Keyword PrintInformationWord("information", "Library Print Commands");
const Keyword PrintVersionWord("version", "Library Print Commands");
const KeywordPlain PrintMpiWord("mpi");
const Keyword MemorySystemWord("system", "Library Print Commands");
const Keyword MemorySaveWord("save", "Library Print Commands");
const Keyword MemoryUsedWord("used", "Library Print Commands");
const Keyword VersionDevelopmentWord("development", "Library Print Commands");

const KeywordPlain ParallelProcessWord("process");
const KeywordPlain ParallelNumprocessWord("numprocess");
const KeywordPlain ParallelMasterWord("master");
const KeywordPlain ParallelStartWord("start");
const KeywordPlain ParallelEndWord("end");

const GeneralMessage ScanningText("Scanning system memory... please wait");
const GeneralMessage CalculatingText("Calculating file size... please wait");
// The blanks must cover the longer of the two wait texts, the 37 characters of the scanning one. A
// longer wait text needs a longer wipe, or its tail stays on the screen beside a short result.
const GeneralMessage PleaseWaitWipe("                                     ");
// The three size messages take the same arguments in the same order, %1 the number and %2 the
// program name, so PrintKiloBytes serves them all even though the save text puts %2 first.
const GeneralMessage ReservedText("%1 KBytes reserved from system for use by %2");
const GeneralMessage SaveSizeText("%2 save file will be %1 KBytes");
const GeneralMessage UsedText("%1 KBytes being actively used by %2");
const GeneralMessage VersionText("Version");
const GeneralMessage UserBuildText("_user ");

// The labels are padded to one width, 20 characters with the colon and blank, so that the values
// of ListSettings line up in a column.
const GeneralMessage JobTitleLabel("        Job Title : ");
const GeneralMessage PaginationLabel("Global Pagination : ");
const GeneralMessage PageLengthLabel("      Page Length : ");
const GeneralMessage CaseLabel("Case Sensitivity  : ");
const GeneralMessage LogLabel("        Log File  : ");
const GeneralMessage LogNameLabel("   Log File Name  : ");
const GeneralMessage EchoLabel("             Echo : ");
const GeneralMessage EchoFileLabel("        Echo File : ");
const GeneralMessage EchoNameLabel("   Echo File Name : ");
const GeneralMessage SafeModeLabel("        Safe Mode : ");
const GeneralMessage WarningLabel(" Warning Messages : ");
const GeneralMessage NoticeLabel("  Notice Messages : ");

const ErrorMessage UnderMpiText("Parallel mode is not active under MPI");
const GeneralMessage InvalidWhileActiveText("Keyword (%1) invalid while parallel mode is active");

// A unit is 1000 times 1024 bytes, not 1024 times 1024: a count of 4 gives 4,096,000 bytes, which
// PrintKiloBytes would show as 4000 KBytes.
constexpr std::uint64_t MemoryUnit = 1024000;
constexpr std::uint64_t KiloByte = 1024;
// Limits for the main window, with separate ranges for origin and size. The largest origin, 0.9,
// with the smallest size, 0.1, ends at 1.0.
constexpr float MostLeft = 0.0F;
constexpr float MostRight = 0.9F;
constexpr float LeastSize = 0.1F;
constexpr float MostSize = 1.0F;

using KeywordHandler = void (*)(Kernel &kernel, Command &command, InputStack &input, Console &console);

// One row of a keyword table. The handler runs once its keyword has been matched, so it starts
// reading at the first parameter. It returns nothing, so the command method answers ReadOk
// whenever the handler returns normally.
struct KeywordEntry {
    const Message &keyword;
    KeywordHandler run;
};

// The null-terminated keyword list of a table, for the keyword reader.
template <std::size_t N> std::array<const Message *, N + 1> KeywordsOf(const KeywordEntry (&table)[N]) {
    // The braces set every pointer to null and the loop fills only the first N, so the last
    // element remains as the terminator. The 13 rows of SetTable give 14 pointers.
    std::array<const Message *, N + 1> list{};
    for (std::size_t i = 0; i < N; ++i)
        list[i] = &table[i].keyword;
    return list;
}

// A whole-word match (letter case per CaseSensitive): "f" is "false" to the flag reader, not "file".
bool IsWord(const String &token, const Message &word) { return token.Compare(word.Text()) == 0; }

// The log keywords act only on a console that keeps a log.
LogConsole *LogOf(Console &console) {
    // The cast is unchecked and relies on IsLogConsole() being true only for a LogConsole. Other
    // consoles give null, which each caller has to test for.
    return console.IsLogConsole() ? static_cast<LogConsole *>(&console) : nullptr;
}

// A count of memory units: at least 1.
std::uint64_t ReadMemoryUnits(Command &command) {
    // The number is read through a local position, and the command itself moves on only at
    // SetPosition, after the range check. A count below 1 is therefore reported while the command
    // still stands at the number.
    int position = command.Position();
    const std::int32_t n = command.Int(&position);
    if (n < 1)
        command.CheckParameters(ReadBadConversion);
    // Only a count of at least 1 may get this far: a negative one would wrap to a huge unsigned
    // value in the conversion below.
    command.SetPosition(position);
    // The product is 64 bits wide: 3000 units are 3,072,000,000 bytes, more than a signed 32-bit
    // integer can hold.
    return static_cast<std::uint64_t>(n) * MemoryUnit;
}

void SetPaginationFlag(Kernel &, Command &command, InputStack &, Console &console) {
    console.SetPagination(command.Bool());
}

// The flag is global, not kept per console or command, so it also changes how IsWord compares the
// words of later commands.
void SetCaseSensitive(Kernel &, Command &command, InputStack &, Console &) { CaseSensitive = command.Bool(); }

void SetLogOnOff(Kernel &, Command &command, InputStack &input, Console &console) {
    // Both parameters are read before the console is tested, so the command is consumed in the
    // same way when there is no log to act on. The file mode matters only for opening.
    const bool on = command.Bool();
    const std::int32_t mode = static_cast<std::int32_t>(command.GetFileMode());
    LogConsole *log = LogOf(console);
    if (!log)
        return;
    if (on)
        log->OpenLog(input.IsInteractive(), mode);
    else
        log->CloseLog();
}

void SetLogFileName(Kernel &, Command &command, InputStack &input, Console &console) {
    // As with the log switch, the name and mode are read even if the console keeps no log.
    const String name = command.Filename("log");
    const std::int32_t mode = static_cast<std::int32_t>(command.GetFileMode());
    if (LogConsole *log = LogOf(console))
        log->SetLogFile(name, mode, input.IsInteractive());
}

void SetSafeConversionFlag(Kernel &, Command &command, InputStack &, Console &) {
    command.Macros().SetSafeConversion(command.Bool());
}

void SetEchoKeyword(Kernel &kernel, Command &command, InputStack &input, Console &console) {
    kernel.SetEcho(command, input, console);
}

void SetPageLength(Kernel &, Command &command, InputStack &, Console &console) {
    console.SetPageLength(command.Int());
}

void Reseed(Kernel &, Command &command, InputStack &, Console &) {
    std::int32_t seed = 0;
    const int code = command.GetInt(&seed);
    // The seed is optional: a missing number is let through, and seed starts at 0 for that case.
    // Other codes, success included, go through CheckParameters.
    if (code != ReadMissing)
        command.CheckParameters(code);
    // The handler is an optional hook, and without one the number is read and then has no effect.
    if (TheRandomRecordHandlers().reseed)
        TheRandomRecordHandlers().reseed(seed);
}

void SetMemoryKeyword(Kernel &kernel, Command &command, InputStack &, Console &) {
    kernel.SetMemory(command);
}

void SetWarningFlag(Kernel &, Command &command, InputStack &, Console &console) {
    console.SetWarnings(command.Bool());
}

void SetNoticeFlag(Kernel &, Command &command, InputStack &, Console &console) {
    console.SetNotices(command.Bool());
}

// Takes one or more "position" x y and "size" w h groups. They are gathered in rect and applied in
// one step at the end, so the window does not move between groups.
void SetMainWindow(Kernel &, Command &command, InputStack &, Console &console) {
    static const Message *const words[] = {&PositionWord, &SizeWord, nullptr};
    Terminal *terminal = console.GetTerminal();
    TerminalRect rect;
    // The present rectangle is the starting point, because each word changes only its own half:
    // "position" keeps the size and "size" keeps the origin. With no terminal the words are still
    // read.
    if (terminal)
        terminal->GetRect(&rect);
    do {
        // ChooseFromList numbers the words from 1 in list order, so 1 is "position" and the other
        // answer is "size". Swapping the words in the list would swap their meaning here.
        const bool position = command.ChooseFromList(words) == 1;
        double values[2];
        command.Vec2(values);
        if (position) {
            const float x = std::clamp(static_cast<float>(values[0]), MostLeft, MostRight);
            const float y = std::clamp(static_cast<float>(values[1]), MostLeft, MostRight);
            // The whole list is worked out from the old rect before it is assigned, so the width
            // and height survive the move. From 0.1, 0.1, 0.5, 0.6 (left, top, right, bottom),
            // "position 0.3 0.2" gives 0.3, 0.2, 0.7, 0.7.
            rect = {x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
        } else {
            // The size is measured from the current origin, which an earlier "position" in the
            // same command may have moved. After the move to 0.3, 0.2, "size 0.5 0.5" gives right
            // 0.8 and bottom 0.7.
            rect.right = rect.left + std::clamp(static_cast<float>(values[0]), LeastSize, MostSize);
            rect.bottom = rect.top + std::clamp(static_cast<float>(values[1]), LeastSize, MostSize);
        }
    } while (command.HasMore());
    if (terminal)
        terminal->SetRect(rect);
}

void ChangeDirectory(Kernel &, Command &command, InputStack &, Console &) {
    SetCurrentDirectory(ExpandEnvironment(command.Text()));
}

// The row order carries no meaning of its own: the keyword list is built from this same table, so
// the matched number always leads back to the right row. A new keyword needs only its word, its
// handler and a row.
const KeywordEntry SetTable[] = {
    {SetPagination, SetPaginationFlag},
    {SetCaseSensitivity, SetCaseSensitive},
    {SetLog, SetLogOnOff},
    {SetLogfile, SetLogFileName},
    {SetSafeConversion, SetSafeConversionFlag},
    {SetEchoWord, SetEchoKeyword},
    {SetPagelen, SetPageLength},
    {SetRandom, Reseed},
    {SetMemoryWord, SetMemoryKeyword},
    {SetWarning, SetWarningFlag},
    {SetNotice, SetNoticeFlag},
    {SetMainwin, SetMainWindow},
    {SetCwdir, ChangeDirectory},
};

// The please-wait line is wiped before the result.
void WipePleaseWait(Console &console) { console << '\r' << String(PleaseWaitWipe) << '\r'; }

// The division drops the remainder, so 2047 bytes print as 1 and anything under 1024 prints as 0.
void PrintKiloBytes(Console &console, const Message &text, std::uint64_t bytes) {
    // The string made by to_string lives until the end of this full expression, so its character
    // pointer stays valid while the message is formatted.
    console << FormatMessageArgs(text.Text(), std::to_string(bytes / KiloByte).c_str(), ProgramName())
            << '\n';
    console.flush();
}

// No newline is written, since the wipe returns to the start of the same line. The flush makes the
// text visible before the slow work begins.
void PleaseWait(Console &console, const Message &text) {
    console << String(text);
    console.flush();
}

// Replaces the model memory's whole reservation by the part in use and leaves out the pool's free
// bytes. With 1000 heap bytes used, 100 free in the pool and 250 of 600 model bytes in use, the
// result is 1000 - 700 + 250 = 550.
std::uint64_t ActivelyUsedBytes() {
    std::uint64_t heapUsed = 0;
    HeapUsage(nullptr, &heapUsed);
    const std::uint64_t outside = MemPool::FreeBytes() + ModelMemory::TotalBytes();
    // The values are unsigned, so without the comparison a heap count smaller than the amount to
    // subtract would wrap to an enormous number.
    return (heapUsed > outside ? heapUsed - outside : 0) + ModelMemory::UsedBytes();
}

void PrintMacros(Kernel &, Command &command, InputStack &, Console &console) {
    command.Macros().List(console);
}

void PrintMemory(Kernel &kernel, Command &command, InputStack &, Console &console) {
    static const Message *const modes[] = {&MemorySystemWord, &MemorySaveWord, &MemoryUsedWord, nullptr};
    int mode = 0;
    // With no mode word, or one that does not match, the default case runs. It adds up two
    // counters and needs no scan, hence no wait text.
    if (command.MatchKeywordList(modes, &mode) != ReadOk)
        mode = 0;
    switch (mode) {
    case 1: {
        PleaseWait(console, ScanningText);
        // The figure is obtained before the wipe, so the wait text stays up for as long as the
        // work takes. The other two slow modes keep the same order.
        const std::uint64_t reserved = HeapUsage();
        WipePleaseWait(console);
        PrintKiloBytes(console, ReservedText, reserved);
        break;
    }
    case 2: {
        PleaseWait(console, CalculatingText);
        CountingFile counter;
        // The size is found by running the kernel's own save into a counter instead of a file, so
        // it follows whatever WriteSave writes, at the cost of a full pass.
        kernel.WriteSave(counter);
        WipePleaseWait(console);
        PrintKiloBytes(console, SaveSizeText, counter.Count());
        break;
    }
    case 3: {
        PleaseWait(console, ScanningText);
        const std::uint64_t used = ActivelyUsedBytes();
        WipePleaseWait(console);
        PrintKiloBytes(console, UsedText, used);
        break;
    }
    default:
        PrintKiloBytes(console, UsedText, ModelMemory::UsedBytes() + MemPool::InUseBytes());
        break;
    }
}

void PrintInformation(Kernel &kernel, Command &, InputStack &, Console &console) {
    kernel.ListSettings(console);
}

// "GRN3D Version 3.10-258 ", with "development" the format and build numbers after it and an
// empty line below.
void PrintVersion(Kernel &, Command &command, InputStack &, Console &console) {
    static const Message *const development[] = {&VersionDevelopmentWord, nullptr};
    const StreamFormat format(console);
    // The fill character is saved here and put back by hand at the end, while the other format
    // settings are left to the StreamFormat object.
    const char fill = console.fill();
    // These settings last for all the output below, whereas setw covers just the next item and so
    // is repeated for each number. Build 7 prints as 007.
    console << std::right << std::fixed << std::setprecision(2) << std::setfill('0');
    console << ProgramName() << ' ' << String(VersionText) << ' ' << std::setw(4) << VersionNumber() << '-'
            << std::setw(3) << BuildNumber() << (UserBuild() ? UserBuildText.Text() : " ")
            << ReleaseKindText();
    int which = 0;
    if (command.MatchKeywordList(development, &which) == ReadOk) {
        // Format numbers 4 and 12 come out as 04_012. This line ends itself, so the newline that
        // follows the block becomes the empty line; without "development" that same newline ends
        // the version line.
        console << " -" << std::setw(2) << FormatMajor() << '_' << std::setw(3) << FormatRevision() << '-'
                << std::setw(3) << BuildNumber2() << '-' << BuildNumber3() << "-c" << UserVersion() << '\n';
    }
    console << '\n';
    console.fill(fill);
    console.flush();
}

void PrintMpiState(Kernel &, Command &, InputStack &, Console &console) { PrintMpi(console); }

const KeywordEntry PrintTable[] = {
    {PrintMacroWord, PrintMacros},
    {PrintMemoryWord, PrintMemory},
    {PrintInformationWord, PrintInformation},
    {PrintVersionWord, PrintVersion},
    {PrintMpiWord, PrintMpiState},
};

void SetProcessNumber(Kernel &, Command &command, InputStack &, Console &) { SetProcessId(command.Int()); }

void SetNumberOfProcesses(Kernel &, Command &command, InputStack &, Console &) {
    SetProcessCount(command.Int());
}

void SetMaster(Kernel &, Command &command, InputStack &, Console &) { SetMasterHost(command.Text()); }

void StartParallel(Kernel &, Command &, InputStack &input, Console &console) {
    ConnectProcesses(ProcessConnector::StartKind, input, console);
}

void EndParallel(Kernel &, Command &, InputStack &input, Console &console) {
    DisconnectProcesses(input, console);
}

const KeywordEntry ParallelTable[] = {
    {ParallelProcessWord, SetProcessNumber}, {ParallelNumprocessWord, SetNumberOfProcesses},
    {ParallelMasterWord, SetMaster},         {ParallelStartWord, StartParallel},
    {ParallelEndWord, EndParallel},
};
// Positions in ParallelTable counted from 1, as the keyword matcher reports them. They must be
// changed together with the row order above.
constexpr int ParallelStartNumber = 4;
constexpr int ParallelEndNumber = 5;

} // namespace

// Asks the processors in registry order, calling the method that the operation pointer selects.
// The first to answer ReadOk or ReadMissing ends the search. Any other code counts as a refusal
// and is not passed on, so the caller sees ReadUnrecognized and tries its own keywords, as it does
// with no processors registered.
int Kernel::OfferToProcessors(Context &context, ProcessorOperation operation) {
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i) {
        // All processors read from the same command and nothing here rewinds it, so one that
        // refuses has to leave the position where it found it.
        const int answer = (processors.At(i)->*operation)(context.command, context.input, context.console);
        if (answer == ReadOk || answer == ReadMissing)
            return answer;
    }
    return ReadUnrecognized;
}

int Kernel::SetCommand(Command *command, InputStack *input, Console *console) {
    // Built on the first call and then reused; it points into SetTable, which lasts as long as the
    // program.
    static const auto keywords = KeywordsOf(SetTable);
    Context context = Resolve(command, input, console);
    // Processors come first, so one that accepts a word also used by the kernel takes it over, and
    // the kernel's handler does not run.
    const int offered = OfferToProcessors(context, &CommandProcessor::SetCommand);
    if (offered != ReadUnrecognized)
        return offered;
    int which = 0;
    // Relies on ReadOk being zero: any other code leaves at once, before which is used as an
    // index.
    if (const int code = context.command.MatchKeywordList(keywords.data(), &which))
        return code;
    // The matcher counts from 1 and the table from 0.
    SetTable[which - 1].run(*this, context.command, context.input, context.console);
    return ReadOk;
}

int Kernel::PrintCommand(Command *command, InputStack *input, Console *console) {
    static const auto keywords = KeywordsOf(PrintTable);
    Context context = Resolve(command, input, console);
    // Same order as for "set": a processor's answer, even ReadMissing, is final and keeps the
    // kernel's own words from being tried.
    const int offered = OfferToProcessors(context, &CommandProcessor::PrintCommand);
    if (offered != ReadUnrecognized)
        return offered;
    int which = 0;
    if (const int code = context.command.MatchKeywordList(keywords.data(), &which))
        return code;
    PrintTable[which - 1].run(*this, context.command, context.input, context.console);
    return ReadOk;
}

int Kernel::ParallelCommand(Command *command, InputStack *input, Console *console) {
    static const auto keywords = KeywordsOf(ParallelTable);
    Context context = Resolve(command, input, console);
    const int offered = OfferToProcessors(context, &CommandProcessor::ParallelCommand);
    if (offered != ReadUnrecognized)
        return offered;
    // Checked after the processors, so their own "parallel" words keep working under MPI; what is
    // refused is the kernel's set, before any of it is read.
    if (MpiState().active)
        throw TVRExcept(UnderMpiText.Text());
    // Copied before the match moves past the word, so that the notice can show it as it was typed.
    const String given = context.command.Token();
    int which = 0;
    if (const int code = context.command.MatchKeywordList(keywords.data(), &which))
        return code;
    // While parallel mode is active only "end" is carried out. The other words get a notice and
    // ReadOk, so the caller does not see a failed command.
    if (ParallelActive() && which != ParallelEndNumber) {
        context.console.WriteNoticeLine(
            FormatMessageArgs(InvalidWhileActiveText.Text(), given.Text()).Text());
        // "process", "numprocess" and "master" take one parameter, which is dropped here so that
        // it is not read as the next input. For "parallel numprocess 4" the notice names
        // numprocess and the 4 is skipped. "start" has no parameter, so what follows it is left
        // alone.
        if (which != ParallelStartNumber && context.command.HasMore())
            context.command.Skip();
        return ReadOk;
    }
    ParallelTable[which - 1].run(*this, context.command, context.input, context.console);
    return ReadOk;
}

// "set echo" takes the rest of the line: on/off for the echo, "file" on/off for the recording and
// "file" "name" x for the echo file, as often as they come.
void Kernel::SetEcho(Command &command, InputStack &input, Console &console) {
    while (command.HasMore()) {
        // Token only looks at the word, and Skip moves past it, so a word other than "file" is
        // still there for the flag reader. In "on file name run file on", the passes switch the
        // echo on, set the file name to run, then switch the recording on.
        if (!IsWord(command.Token(), EchoFileWord)) {
            input.SetEcho(command.Bool());
            continue;
        }
        command.Skip();
        // HasMore guards the look at the next word, since "file" may end the line.
        if (command.HasMore() && IsWord(command.Token(), EchoNameWord)) {
            command.Skip();
            input.SetRecordFile(command.Filename("dat"), &console);
        } else {
            input.SetRecording(command.Bool(), &console);
        }
    }
}

void Kernel::SetMemory(Command &command) {
    static const Message *const words[] = {&MemoryLockWord, &MemoryAddWord, &SizeWord, nullptr};
    // The answer follows the list order from 1, and "size", the third word, is handled by the
    // default case. "add" and "size" both take counts of units, so "size 8" asks for 8,192,000
    // bytes.
    switch (command.ChooseFromList(words)) {
    case 1:
        ModelMemory::SetLocked(command.Bool());
        break;
    case 2:
        ModelMemory::AddBlock(ReadMemoryUnits(command));
        break;
    default:
        ModelMemory::SetBlockSize(ReadMemoryUnits(command));
        break;
    }
}

// The listing has no heading: a page break must not repeat the heading of an earlier listing.
void Kernel::ListSettings(Console &console) {
    PaginationScope scope(console);
    console.SetPageHeader(String());
    // The echo settings shown are those of the command object's own input stack, as this method is
    // given only a console.
    InputStack &input = *CommandObject().InputStack();
    const auto line = [&console](const Message &label, const String &value) {
        console << String(label) << value << '\n';
    };
    const auto flag = [](bool on) { return String(OnOffText(on)); };
    line(JobTitleLabel, String(JobTitle()));
    line(PaginationLabel, flag(console.Pagination()));
    line(PageLengthLabel, IntToString(console.PageLength()));
    line(CaseLabel, flag(CaseSensitive));
    // On a console without a log both lines are left out instead of being shown as off.
    if (LogConsole *log = LogOf(console)) {
        line(LogLabel, flag(log->LogOn()));
        line(LogNameLabel, log->LogFileName());
    }
    line(EchoLabel, flag(input.Echo()));
    line(EchoFileLabel, flag(input.Recording()));
    String echoName;
    line(EchoNameLabel, input.RecordFileName(echoName));
    line(SafeModeLabel, flag(CommandObject().SafeConversion()));
    line(WarningLabel, flag(console.Warnings()));
    line(NoticeLabel, flag(console.Notices()));
    console.flush();
    // Unlike a keyword offer, this loop does not stop early: each processor adds its settings
    // below the kernel's, in registry order and still under the empty page heading.
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i)
        processors.At(i)->ListSettings(console);
}
