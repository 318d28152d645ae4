#pragma once

#include "kernel/Application.h"

class Command;
class CommandProcessor;
class Message;
class DurvCommand;
class InputStack;
class String;

// The application's kernel: the run loop, the command loop and the kernel's own commands.
// Operations that take a command, an input stack and a console accept null for each and then use
// the program's own (the command object, its input stack, that stack's console).
class Kernel : public Application {
public:
    // Command-loop answers beyond the processor codes.
    static constexpr int NewModelAnswer = 4;
    static constexpr int EndOfSourceAnswer = 5;

    explicit Kernel(DurvCommand *command);
    ~Kernel() override;

    // The first kernel constructed.
    static Kernel *Instance();

    void Initialise(int argc, char **argv) override;
    int MessageBox(const char *text, const char *caption, unsigned flags) override;
    void Run(int argc, char **argv) override;
    // Resets every module, then clears the macro table.
    void NewModel() override;

    virtual void RunStartupFile(InputStack *input);
    virtual void ProcessArguments(int argc, char **argv, InputStack *input);
    virtual void ClearedBanner(Console *console);
    virtual int Dispatch(Command *command, InputStack *input, Console *console);
    // Reads and runs lines until "new" (4) or the end of the current source (5).
    virtual int CommandLoop(const String &prompt, Command *command, InputStack *input, Console *console);
    // True after "new"; false when a source that holds at end is exhausted.
    virtual bool RunInput(const String &prompt, Command *command, InputStack *input, Console *console);
    // RunInput with the error handlers: an error is reported and the loop goes on.
    virtual bool RunProtected(const String &prompt, Command *command, InputStack *input, Console *console);
    virtual int SetCommand(Command *command, InputStack *input, Console *console);
    virtual int PrintCommand(Command *command, InputStack *input, Console *console);
    virtual int ParallelCommand(Command *command, InputStack *input, Console *console);

    // Stops the automation server, then ShutdownAndExit.
    [[noreturn]] void Exit(int code);

    DurvCommand &CommandObject() const { return *command_; }

private:
    struct Context {
        Command &command;
        InputStack &input;
        Console &console;
    };
    using Handler = int (Kernel::*)(Context &context);
    using ProcessorOperation = int (CommandProcessor::*)(Command &, InputStack &, Console &);
    struct KernelCommand;
    static const KernelCommand *Commands();

    Context Resolve(Command *command, InputStack *input, Console *console) const;
    // Offers the keyword to every processor's operation, then to the kernel's own table of that
    // family (it comes with the kernel's settings and printouts; until then it is empty).
    int OfferKeyword(Context &context, ProcessorOperation operation);
    // Runs a per-keyword operation while it answers 0 ("print", "set", "parallel").
    int KeywordLoop(Context &context, int (Kernel::*operation)(Command *, InputStack *, Console *));
    void ExchangeAcknowledgements();
    void ReportCommandError(Context &context, const String &token);

    int Quit(Context &context);
    int NotYetAvailable(Context &context);
    int Macro(Context &context);
    int Call(Context &context);
    int Return(Context &context);
    int Print(Context &context);
    int Set(Context &context);
    int System(Context &context);
    int New(Context &context);
    int Pause(Context &context);
    int Continue(Context &context);
    int Title(Context &context);
    int Parallel(Context &context);
    int Accept(Context &context);

    DurvCommand *command_;
};

// The kernel's keyword "print": the model's command table begins with it, so that "p" and "pr" reach
// the kernel's "print".
const Message &KernelPrintKeyword();
