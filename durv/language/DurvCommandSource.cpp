#include "durv/language/DurvCommandSource.h"

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "kernel/app/Kernel.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/process/BlockLineMeeting.h"
#include "kernel/process/ProcessComm.h"

namespace {

const DurvGeneralMessage SourceName("DURV Function");
const DurvGeneralMessage BlockPrompt("DURV>");

// Suspends command forwarding for its life. The block's lines then reach no client and close no
// barrier of their own: the barrier due after the line that runs the function is kept for that line,
// so that a process running the block and one that does not both meet there.
class EchoSuspension {
public:
    EchoSuspension(bool suspend, Command &command)
        : suspended_(suspend), command_(command), barrierDue_(command.AckFlag()) {
        if (suspended_)
            SetCommandEcho(false);
    }
    ~EchoSuspension() {
        if (!suspended_)
            return;
        SetCommandEcho(true);
        command_.SetAckFlag(barrierDue_);
    }
    EchoSuspension(const EchoSuspension &) = delete;
    EchoSuspension &operator=(const EchoSuspension &) = delete;

private:
    bool suspended_;
    Command &command_;
    bool barrierDue_;
};

// Takes the block's source off the stack when the block ends, unless an error handler emptied the
// stack first.
class PushedSource {
public:
    PushedSource(InputStack &input, InputSource *source) : input_(input), depth_(input.Depth() + 1) {
        input_.Push(source);
    }
    ~PushedSource() {
        if (input_.Depth() == depth_ && input_.TopKind() == InputSource::DurvBlockKind)
            input_.Pop();
    }
    PushedSource(const PushedSource &) = delete;
    PushedSource &operator=(const PushedSource &) = delete;

private:
    InputStack &input_;
    int depth_;
};

// The line of an enclosing block that has yet to meet the group is pending again once this block ends.
class PendingLineKept {
public:
    PendingLineKept() : line_(PendingBlockLine()) {}
    ~PendingLineKept() { SetPendingBlockLine(line_); }
    PendingLineKept(const PendingLineKept &) = delete;
    PendingLineKept &operator=(const PendingLineKept &) = delete;

private:
    String line_;
};

} // namespace

String DurvCommandSource::ReadLine(String &line, const String &, bool *) {
    Console *console = Console::Instance();
    if (console && console->EscPressed()) {
        if (TheDurvHooks().clearRunningFlags)
            TheDurvHooks().clearRunningFlags();
        CallIntrinsic(nullptr);
        throw ESCInterrupt(true);
    }
    if (!cursor_) {
        line = String();
        return line;
    }
    line = cursor_->text;
    cursor_ = cursor_->next;
    if (alone_)
        SetPendingBlockLine(line);
    return line;
}

String DurvCommandSource::Name(String &out) {
    out = SourceName.Text();
    return out;
}

void RunCommandBlock(const DurvStatement &block, bool masterControl) {
    InputStack &input = *InputStack::Instance();
    const PendingLineKept pending;
    PushedSource source(input, new DurvCommandSource(block.FirstLine(), !masterControl && ParallelActive()));
    Kernel &kernel = *Kernel::Instance();
    EchoSuspension echo(!masterControl, kernel.CommandObject());
    const int answer = kernel.CommandLoop(String(BlockPrompt.Text()), nullptr, &input, nullptr);
    if (answer == Kernel::NewModelAnswer)
        throw DurvExcept(DurvTexts::NewInCommandBlock);
}
