/*
 * Drives the program from its arguments to its exit. Run clears the model, runs the startup file
 * and enters RunProtected, which reports command errors and starts RunInput again; RunInput
 * removes exhausted sources and calls CommandLoop, which reads and dispatches line by line. A
 * "new" answer travels up as true and makes Run begin again, while the end of a source that holds
 * travels up as false and ends Run. Resolve fills in the command, input and console that a caller
 * left null. In parallel runs the loop also keeps master and clients in step.
 */
#include "kernel/app/Kernel.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/Environment.h"

#include "kernel/process/MpiMode.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"
#include "kernel/system/Paths.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

Kernel *instance = nullptr;

const GeneralMessage BannerStars("***************************************************");
const GeneralMessage BannerCleared("* All model specific information has been cleared *");
const GeneralMessage ComServerText("started as COM server");
const GeneralMessage UnableToOpenText("Unable to open file ");
const GeneralMessage FatalErrorCaption("Fatal Error");
const GeneralMessage FatalWindowsErrorCaption("Fatal Windows Error Line ");
const GeneralMessage UnknownFatalText("Unknown Fatal Exception");
const GeneralMessage WindowsErrorLineCaption("Windows Error Line %1 File %2");
const GeneralMessage WindowsErrorCaption("Windows Error");
const KeywordPlain QuitWord("quit");
const KeywordPlain CallWord("call");
const KeywordPlain RestoreWord("restore");
const KeywordPlain StopWord("stop");

constexpr unsigned ErrorBoxFlags = 0x2010;
constexpr unsigned WindowsErrorBoxFlags = 0x10;

// The first four bytes of a file as a little-endian number; false when it cannot be opened.
bool ReadFileMagic(const char *name, std::uint32_t *magic) {
    std::FILE *file = std::fopen(name, "rb");
    if (!file)
        return false;
    unsigned char bytes[4] = {};
    // A file shorter than four bytes still counts as opened and gives 0. Bytes 1, 2, 0, 0 give 1 +
    // 2 * 256 = 513; the last byte is cast before its shift, since from 128 up it would overflow a
    // signed int.
    const std::size_t got = std::fread(bytes, 1, 4, file);
    std::fclose(file);
    *magic =
        got == 4 ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24 : 0;
    return true;
}

} // namespace

// Unlike the application's pointer, this one stays with the first kernel. The command object is
// not owned and must outlive the kernel.
Kernel::Kernel(DurvCommand *command) : command_(command) {
    if (!instance)
        instance = this;
}

Kernel::~Kernel() {
    if (instance == this)
        instance = nullptr;
}

Kernel *Kernel::Instance() { return instance; }

// Each default comes from the object chosen just before it: a caller that passes its own input
// stack and no console gets that stack's console, not the program's.
Kernel::Context Kernel::Resolve(Command *command, InputStack *input, Console *console) const {
    Command &c = command ? *command : *command_;
    InputStack &i = input ? *input : *c.InputStack();
    Console &o = console ? *console : *i.GetConsole();
    return Context{c, i, o};
}

void Kernel::Initialise(int argc, char **argv) {
    Application::Initialise(argc, argv);
    // The modules must be initialised by now, because an argument such as "-regserver" shuts them
    // all down and exits from here.
    ProcessArguments(argc, argv, command_->InputStack());
}

int Kernel::MessageBox(const char *text, const char *caption, unsigned flags) {
    return Resolve(nullptr, nullptr, nullptr).console.MessageBox(text, caption, flags);
}

void Kernel::NewModel() {
    ResetModules();
    command_->Macros().Clear();
}

void Kernel::Exit(int code) {
    StopAutomation();
    ShutdownAndExit(code);
}

void Kernel::ProcessArguments(int argc, char **argv, InputStack *input) {
    if (argc <= 1)
        return;
    Context context = Resolve(nullptr, input, nullptr);
    const int first = argv[1] && std::strcmp(argv[1], "mpi") == 0 ? 2 : 1;
    bool pendingQuit = false;
    // Walked from last to first because the input is a stack: for "a b" the line for b is pushed
    // first and the one for a on top of it, so a runs first.
    for (int i = argc - 1; i >= first; --i) {
        if (!argv[i])
            continue;
        const String word(argv[i]);
        String folded(word);
        folded.ToLower();
        if (folded.Compare(QuitWord.Text()) == 0) {
            // Remembered for the next readable file to its left. With "a quit b", b is pushed as
            // "call b" and then a as "call a" followed by "stop", so the stop comes right after a.
            pendingQuit = true;
        } else if (folded.Compare("-embedding") == 0) {
            automationMode_ = 1;
            context.console.WriteNoticeLine(ComServerText.Text());
        } else if (folded.Compare("-regserver") == 0 || folded.Compare("/regserver") == 0) {
            RegisterServer(&context.console);
            automationMode_ = 0;
            // Does not return, so arguments further left are not looked at.
            Exit(0);
        } else if (folded.Compare("-unregserver") == 0 || folded.Compare("/unregserver") == 0) {
            UnregisterServer(&context.console);
            automationMode_ = 0;
            Exit(0);
        } else {
            // The file name keeps its letter case: file systems here tell cases apart.
            std::uint32_t magic = 0;
            if (!ReadFileMagic(word.Text(), &magic)) {
                // A file that cannot be opened is skipped with a warning; a remembered "quit" then
                // passes to the file before it.
                context.console.WriteWarningLine((String(UnableToOpenText) + word).Text());
                context.console.NoteFailure();
                continue;
            }
            String line(magic == SaveFileMagic() ? RestoreWord : CallWord);
            line.Append(' ').Append(word);
            if (pendingQuit) {
                line.Append('\n').Append(StopWord.Text());
                pendingQuit = false;
            }
            context.input.PushText(line);
        }
    }
}

void Kernel::RunStartupFile(InputStack *input) {
    Context context = Resolve(nullptr, input, nullptr);
    // File systems here tell letter cases apart; the name is looked for without regard to them.
    const String name = String(ProgramStem()) + ".INI";
    String found = FindFileIgnoringCase(String(), name);
    const String home = HomeDirectory();
    // The home directory is searched only when the first search found nothing.
    if (found.IsEmpty() && !home.IsEmpty())
        found = FindFileIgnoringCase(home, name);
    if (found.IsEmpty())
        return;
    // One that cannot be read gets the error line of a failed "call"; the files named on the
    // command line, pushed below it already, still run.
    try {
        context.input.CallFile(found);
    } catch (const TVRExcept &) {
        context.console.WriteErrorLine(LastErrorText());
    }
}

void Kernel::ClearedBanner(Console *console) {
    Console &out = console ? *console : Resolve(nullptr, nullptr, nullptr).console;
    out.WriteNoticeLine(BannerStars.Text());
    out.WriteNoticeLine(BannerCleared.Text());
    if (MpiState().active)
        MpiBannerLine(out);
    out.WriteNoticeLine(BannerStars.Text());
}

// An error that escapes the command loop ends the program with exit code 1: a failure must not
// read as success.
void Kernel::Run(int argc, char **argv) {
    Context context = Resolve(nullptr, nullptr, nullptr);
    for (;;) {
        NewModel();
        if (!IsSlave())
            RunStartupFile(&context.input);
        // Every "new" comes through here again, so StartMpi has to bear repeated calls.
        if (argc > 1 && argv[1] && std::strcmp(argv[1], "mpi") == 0)
            StartMpi(argc, argv);
        ClearedBanner(&context.console);
        try {
            if (!RunProtected(String(ProgramPrompt()), &context.command, &context.input, &context.console))
                return;
        } catch (const WinExcept &e) {
            char text[LastErrorTextSize];
            // Copied first, in case the calls below replace the last-error text.
            std::strcpy(text, LastErrorText());
            if (e.Error() != 0) {
                const String caption =
                    String(FatalWindowsErrorCaption) + IntToString(e.Line()) + " File " + text;
                MessageBox(SystemErrorText(e.Error()).Text(), caption.Text(), WindowsErrorBoxFlags);
            } else {
                MessageBox(text, FatalErrorCaption.Text(), ErrorBoxFlags);
            }
            Exit(1);
        } catch (const TVRExcept &) {
            char text[LastErrorTextSize];
            std::strcpy(text, LastErrorText());
            MessageBox(text, FatalErrorCaption.Text(), ErrorBoxFlags);
            Exit(1);
        } catch (...) {
            // Exceptions of foreign types carry no text known here, so a fixed one is shown.
            MessageBox(UnknownFatalText.Text(), FatalErrorCaption.Text(), ErrorBoxFlags);
            Exit(1);
        }
    }
}

// A master whose input has ended ends its clients as "quit" would: they are given the line. A client
// lost on the way is reported as any lost client is.
void Kernel::EndClientsAtEndOfInput() {
    if (!IsMaster())
        return;
    Context context = Resolve(nullptr, nullptr, nullptr);
    try {
        context.input.ForwardLine(String(QuitWord.Text()));
    } catch (const TVRExcept &) {
        context.console.WriteErrorLine(LastErrorText());
    }
}

void Kernel::ReportCommandError(Context &context, const String &token) {
    // A help request also arrives here as a failed read; it gets the command's help instead of an
    // error line.
    if (IsHelpRequest(token))
        context.command.PrintHelp(context.console);
    else
        context.console.WriteErrorLine(LastErrorText());
}

// Memory that runs out inside a command ends that command only: the model stays.
void Kernel::ReportMemoryError(Context &context) {
    // Never thrown: constructing it puts the memory message into the last-error text that the next
    // line prints.
    const MemExcept error;
    context.console.WriteErrorLine(LastErrorText());
    context.input.ResetToConsole();
}

bool Kernel::RunProtected(const String &prompt, Command *command, InputStack *input, Console *console) {
    Context context = Resolve(command, input, console);
    for (;;) {
        // C++ takes the first handler that matches, so the specific types must stay ahead of the
        // general TVRExcept.
        try {
            return RunInput(prompt, &context.command, &context.input, &context.console);
        } catch (const BadCommandExcept &) {
            ReportCommandError(context, context.command.Token());
            context.input.ResetToConsole();
        } catch (const ConvertExcept &e) {
            // The exception carries the position of the token that failed, which need not be the
            // current one.
            ReportCommandError(context, context.command.Token(e.Position()));
            context.input.ResetToConsole();
        } catch (const UnrecognizedExcept &e) {
            ReportCommandError(context, context.command.Token(e.Position()));
            context.input.ResetToConsole();
        } catch (const ESCInterrupt &e) {
            // An interrupt can ask to stay silent; the input is reset either way.
            if (e.Report())
                context.console.WriteErrorLine(LastErrorText());
            context.input.ResetToConsole();
        } catch (const WinExcept &e) {
            // Unlike its neighbours, this handler leaves the input stack alone, so reading goes on
            // with the next line of the same source.
            char text[LastErrorTextSize];
            std::strcpy(text, LastErrorText());
            if (e.Error() != 0) {
                const String caption =
                    FormatMessageArgs(WindowsErrorLineCaption.Text(), IntToString(e.Line()).Text(), text);
                MessageBox(SystemErrorText(e.Error()).Text(), caption.Text(), WindowsErrorBoxFlags);
            } else {
                MessageBox(text, WindowsErrorCaption.Text(), ErrorBoxFlags);
            }
        } catch (const TVRExcept &) {
            context.console.WriteErrorLine(LastErrorText());
            context.input.ResetToConsole();
        } catch (const std::bad_alloc &) {
            ReportMemoryError(context);
        } catch (const std::length_error &) {
            // The standard containers and strings throw this for a size beyond their limit; it is
            // treated like memory running out.
            ReportMemoryError(context);
        }
        // An exception skips the clearing at the end of CommandLoop; without this the failed
        // line's flag would still be set when reading resumes.
        context.command.SetAckFlag(false);
    }
}

bool Kernel::RunInput(const String &prompt, Command *command, InputStack *input, Console *console) {
    Context context = Resolve(command, input, console);
    for (;;) {
        const int answer = CommandLoop(prompt, &context.command, &context.input, &context.console);
        if (answer == NewModelAnswer)
            return true;
        if (answer == EndOfSourceAnswer) {
            // Asked before Pop, which takes away the source in question. When a called file that
            // does not hold ends, the loop simply goes on with the source below it.
            const bool holds = context.input.TopHoldsAtEnd();
            context.input.Pop();
            if (holds)
                return false;
        }
    }
}

// After an echoed line the master and its clients wait for each other: a client waits for the
// master and answers, the master tells every client and waits for each.
void Kernel::ExchangeAcknowledgements() {
    // The two sides run in opposite order; if both waited first, neither would ever send.
    if (IsMaster()) {
        CommSendAck(AllClients);
        CommWaitAck(AllClients);
    } else {
        CommWaitAck(0);
        CommSendAck(0);
    }
}

int Kernel::CommandLoop(const String &prompt, Command *command, InputStack *input, Console *console) {
    Context context = Resolve(command, input, console);
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (;;) {
        // Looked at only between lines, so this test does not break into a running command.
        if (context.console.EscPressed()) {
            // Takes the keys up to Esc off the queue, so that they are not read as input
            // afterwards.
            context.console.ReadKeysUntil(Terminal::EscKey);
            throw ESCInterrupt(true);
        }
        if (IsMaster() && ParallelActive() && context.command.AckFlag() && CommandEchoOn()) {
            CommSendAck(AllClients);
            CommWaitAck(AllClients);
            context.command.SetAckFlag(false);
        }
        if (context.command.ReadLine(prompt, &context.input, &context.console))
            return EndOfSourceAnswer;
        // Set before Dispatch and tested again after it, so a command that clears the flag or ends
        // parallel mode also prevents the exchange.
        context.command.SetAckFlag(ParallelActive() && CommandEchoOn());
        int answer = Dispatch(&context.command, &context.input, &context.console);
        // Worked out before the answer is changed below. For "new" the answer 4 skips
        // CheckParameters, the processors still get AfterCommand, and 4 is returned at the end.
        const bool goOn = answer != NewModelAnswer && answer != EndOfSourceAnswer;
        // Thrown before the processors hear of the line: AfterCommand does not run for an unknown
        // command.
        if (answer == ReadUnrecognized)
            throw BadCommandExcept(context.command.Token());
        // A line that ran out of words is no error here and needs no parameter check.
        if (answer == ReadMissing)
            answer = ReadOk;
        if (goOn && answer != ReadOk)
            context.command.CheckParameters(answer);
        for (std::uint32_t i = 0; i < processors.Count(); ++i)
            processors.At(i)->AfterCommand();
        if (context.command.AckFlag() && ParallelActive())
            ExchangeAcknowledgements();
        context.command.SetAckFlag(false);
        if (!goOn)
            return answer;
    }
}
