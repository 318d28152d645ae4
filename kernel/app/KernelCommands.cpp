// The kernel's own commands: the keyword table and one handler per keyword.

#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputSource.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/MpiMode.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"

#include <array>
#include <chrono>
#include <thread>

namespace {

const KeywordPlain QuitKeyword("quit");
const KeywordPlain StopKeyword("stop");
const KeywordPlain MacroKeyword("macro");
const KeywordPlain CallKeyword("call");
const KeywordPlain ReturnKeyword("return");
const KeywordPlain PrintKeyword("print");
const KeywordPlain SetKeyword("set");
const KeywordPlain SystemKeyword("system");
const KeywordPlain NewKeyword("new");
const KeywordPlain SaveKeyword("save");
const KeywordPlain RestoreKeyword("restore");
const KeywordPlain PauseKeyword("pause");
const KeywordPlain ContinueKeyword("continue");
const KeywordPlain TitleKeyword("title");
const KeywordPlain ParallelKeyword("parallel");
const KeywordPlain RegisterKeyword("register");
const KeywordPlain DeregisterKeyword("deregister");
const KeywordPlain MpiKeyword("mpi");
const KeywordPlain VisupdateKeyword("visupdate");
const KeywordPlain KeyKeyword("key");

const GeneralMessage PressAnyKeyText("Press Any Key To Continue--- (ESC to abort) ");
const GeneralMessage TypeContinueText("Type 'continue' to resume processing");
const GeneralMessage JobTitlePrompt("Job Title:");

// Sizes both the command table, through the static_assert in Commands, and the keyword list in
// Dispatch, so a keyword added to the table needs this count raised with it.
constexpr std::size_t KernelCommandCount = 19;
constexpr int PauseWipeWidth = 38;
constexpr auto PausePollInterval = std::chrono::milliseconds(10);

} // namespace

const Message &KernelPrintKeyword() { return PrintKeyword; }

// One row pairs a keyword with its handler. The keyword is held by reference, so it must live as
// long as the table, which the namespace-scope constants do.
struct Kernel::KernelCommand {
    const Message &keyword;
    Handler handler;
};

// The kernel's keywords in table order: the order decides every abbreviation ("s" is "stop",
// "re" is "return", "pa" is "pause").
const Kernel::KernelCommand *Kernel::Commands() {
    // Built once, on the first call. Several keywords may share a handler: "quit" and "stop" both
    // end in Quit, while "register", "deregister" and "visupdate" are accepted without action.
    static const KernelCommand table[] = {
        {QuitKeyword, &Kernel::Quit},
        {StopKeyword, &Kernel::Quit},
        {MacroKeyword, &Kernel::Macro},
        {CallKeyword, &Kernel::Call},
        {ReturnKeyword, &Kernel::Return},
        {PrintKeyword, &Kernel::Print},
        {SetKeyword, &Kernel::Set},
        {SystemKeyword, &Kernel::System},
        {NewKeyword, &Kernel::New},
        {SaveKeyword, &Kernel::SaveHandler},
        {RestoreKeyword, &Kernel::RestoreHandler},
        {PauseKeyword, &Kernel::Pause},
        {ContinueKeyword, &Kernel::Continue},
        {TitleKeyword, &Kernel::Title},
        {ParallelKeyword, &Kernel::Parallel},
        {RegisterKeyword, &Kernel::Accept},
        {DeregisterKeyword, &Kernel::Accept},
        {MpiKeyword, &Kernel::Mpi},
        {VisupdateKeyword, &Kernel::Accept},
    };
    static_assert(std::size(table) == KernelCommandCount);
    return table;
}

// Processors are asked first, in registration order, so a processor can take a word before the
// kernel's own table sees it. An answer other than ReadOk or ReadMissing passes the line on to the
// next one, and only then is the kernel's table searched. The handler's answer goes back
// unchanged, which is how "new" and "return" reach the caller as 4 and 5.
int Kernel::Dispatch(Command *command, InputStack *input, Console *console) {
    // Made from the table itself, so the two orders cannot drift apart. The extra last element
    // stays null and ends the list for MatchKeywordList.
    static const auto keywords = [] {
        std::array<const Message *, KernelCommandCount + 1> list{};
        for (std::size_t i = 0; i < KernelCommandCount; ++i)
            list[i] = &Commands()[i].keyword;
        return list;
    }();
    Context context = Resolve(command, input, console);
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i) {
        const int answer = processors.At(i)->ProcessCommand(context.command, context.input, context.console);
        if (answer == ReadOk || answer == ReadMissing)
            return answer;
    }
    int which = 0;
    // Zero means a match; any other code becomes the answer of the whole dispatch and no handler
    // runs.
    if (const int code = context.command.MatchKeywordList(keywords.data(), &which))
        return code;
    // The match position counts from one: "macro" gives 3 and so selects table[2].
    return (this->*Commands()[which - 1].handler)(context);
}

// The operation is called through a member pointer to a virtual method, so an override in a
// derived kernel is the one that runs.
int Kernel::KeywordLoop(Context &context, int (Kernel::*operation)(Command *, InputStack *, Console *)) {
    bool anyKeyword = false;
    int answer;
    while ((answer = (this->*operation)(&context.command, &context.input, &context.console)) == ReadOk)
        anyKeyword = true;
    // Running out of words is the normal end once one keyword has been handled. Two good keywords
    // answer ReadOk, ReadOk, ReadMissing, and the last becomes ReadOk; a bare "set" with nothing
    // handled keeps ReadMissing for CheckParameters.
    if (answer == ReadMissing && anyKeyword)
        answer = ReadOk;
    context.command.CheckParameters(answer);
    return ReadOk;
}

// Exit does not return, so no answer is needed here.
int Kernel::Quit(Context &context) { Exit(context.console.QuitExitCode()); }

// Defines or deletes by what follows the name: "macro a x y" stores "x y" under a, and "macro a"
// alone deletes a. The tokens are joined again with single spaces, whatever spacing the line had.
int Kernel::Macro(Context &context) {
    Command &command = context.command;
    const String name = command.Text();
    String text;
    for (int i = command.Position(); command.HasMore(i); ++i) {
        if (!text.IsEmpty())
            text.Append(' ');
        text.Append(command.Token(i));
    }
    if (text.IsEmpty())
        command.Macros().Delete(name);
    else
        command.Macros().Define(name, text);
    return ReadOk;
}

int Kernel::Call(Context &context) {
    // The lines of a file the root (or the master) calls reach the others through it.
    if (MpiFollowsRoot() || IsSlave()) {
        // The words are still consumed, so the file name is not left over on the line.
        while (context.command.HasMore())
            context.command.Skip();
        return ReadOk;
    }
    String name;
    const int code = context.command.GetFilename(&name, "dat");
    // Only a missing name selects the default, the program's stem with ".dat"; other codes go to
    // CheckParameters before the file is called.
    if (code == ReadMissing)
        name = String(ProgramStem()) + ".dat";
    else
        context.command.CheckParameters(code);
    context.input.CallFile(name);
    return ReadOk;
}

int Kernel::Mpi(Context &context) {
    MpiCommand(context.command, context.input, context.console);
    return ReadOk;
}

// Answers as if the current source had run out, so the command loop reading it stops there.
int Kernel::Return(Context &) { return EndOfSourceAnswer; }

int Kernel::Print(Context &context) { return KeywordLoop(context, &Kernel::PrintCommand); }

int Kernel::Set(Context &context) { return KeywordLoop(context, &Kernel::SetCommand); }

int Kernel::Parallel(Context &context) { return KeywordLoop(context, &Kernel::ParallelCommand); }

// The words are read, so that a help request or a bad token still answers; nothing is run.
int Kernel::System(Context &context) {
    String text;
    while (context.command.HasMore())
        text.Append(context.command.Text()).Append(' ');
    return ReadOk;
}

int Kernel::New(Context &) { return NewModelAnswer; }

// Three forms: without a word, input moves to the keyboard until "continue"; "key" waits for one
// key; otherwise the word is read as a number of seconds.
int Kernel::Pause(Context &context) {
    Console &console = context.console;
    if (!context.command.HasMore()) {
        // Continue removes this keyboard source again, and reading goes on with the source beneath
        // it.
        context.input.PushKeyboard(&console);
        console << String(TypeContinueText) << '\n';
        console.flush();
        return ReadOk;
    }
    static const Message *const keyWord[] = {&KeyKeyword, nullptr};
    int which = 0;
    if (context.command.MatchKeywordList(keyWord, &which) == ReadOk) {
        console << String(PressAnyKeyText);
        console.flush();
        if (console.GetKey() == Terminal::EscKey)
            throw ESCInterrupt(false);
        console << '\r' << String(' ', PauseWipeWidth) << '\r';
        console.flush();
        return ReadOk;
    }
    const double seconds = context.command.Real();
    // The steady clock keeps the wait right when the system time is changed. Zero or negative
    // seconds end it before the first poll.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // ESC is tested before the space, so it wins when both are waiting. The keys up to it are
        // read off first, so they do not turn up as later input.
        if (console.EscPressed()) {
            console.ReadKeysUntil(Terminal::EscKey);
            throw ESCInterrupt(false);
        }
        // A space cuts the wait short but counts as a normal end, unlike ESC, which raises.
        if (console.KeyPressed(' ')) {
            console.ReadKeysUntil(' ');
            break;
        }
        std::this_thread::sleep_for(PausePollInterval);
    }
    return ReadOk;
}

// Pops only a keyboard source on top of the stack. Read from any other kind of source, the command
// succeeds and changes nothing.
int Kernel::Continue(Context &context) {
    if (context.input.TopKind() == InputSource::KeyboardKind)
        context.input.Pop();
    return ReadOk;
}

int Kernel::Title(Context &context) {
    context.console.SetTitle(String(JobTitle()));
    String text;
    if (context.command.HasMore()) {
        text = context.command.Text();
        while (context.command.HasMore())
            text.Append(' ').Append(context.command.Text());
    } else {
        bool endOfInput = false;
        context.input.ReadText(text, String(JobTitlePrompt), &endOfInput, &context.console);
        // Leaves before SetJobTitle, so the earlier job title stays when input ends at the prompt.
        if (endOfInput)
            return EndOfSourceAnswer;
    }
    SetJobTitle(text.Text());
    return ReadOk;
}

int Kernel::Accept(Context &) { return ReadOk; }
