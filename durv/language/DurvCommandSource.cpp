#include "durv/language/DurvCommandSource.h"

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "kernel/app/Kernel.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/process/ProcessComm.h"

namespace {

const DurvGeneralMessage SourceName("DURV Function");
const DurvGeneralMessage BlockPrompt("DURV>");

// Suspends command forwarding for its life.
class EchoSuspension {
public:
    explicit EchoSuspension(bool suspend) : suspended_(suspend) {
        if (suspended_)
            SetCommandEcho(false);
    }
    ~EchoSuspension() {
        if (suspended_)
            SetCommandEcho(true);
    }
    EchoSuspension(const EchoSuspension &) = delete;
    EchoSuspension &operator=(const EchoSuspension &) = delete;

private:
    bool suspended_;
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
    return line;
}

String DurvCommandSource::Name(String &out) {
    out = SourceName.Text();
    return out;
}

void RunCommandBlock(const DurvStatement &block, bool masterControl) {
    InputStack &input = *InputStack::Instance();
    PushedSource source(input, new DurvCommandSource(block.FirstLine()));
    EchoSuspension echo(!masterControl);
    const int answer = Kernel::Instance()->CommandLoop(String(BlockPrompt.Text()), nullptr, &input, nullptr);
    if (answer == Kernel::NewModelAnswer)
        throw DurvExcept(DurvTexts::NewInCommandBlock);
}
