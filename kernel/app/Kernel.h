#pragma once

#include "kernel/app/Application.h"

#include <cstdint>

class Command;
class RemoteIntCall;
class CommandProcessor;
class Console;
class File;
class Message;
class DurvCommand;
class InputStack;
class MemoryFile;
class String;
struct SaveHeader;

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
    // "set echo": the rest of the line sets the echo ("on"/"off"), the recording ("file" on/off)
    // and the echo file ("file" "name" x, default extension "dat").
    void SetEcho(Command &command, InputStack &input, Console &console);
    // "set memory": "lock" on/off, "add" n (a model-memory block of n x 1024000 bytes) or "size" n
    // (later blocks of n x 1024000 bytes).
    void SetMemory(Command &command);
    // The kernel's settings, one labelled line each, then every processor's settings.
    void ListSettings(Console &console);

    // Save files. WriteSave and ReadSave move the whole program through a stream: the header, the
    // macro table, the random record and every processor's section in registration order.
    void WriteSave(File &stream);
    void ReadSave(File &stream);
    // Reads the header of an opened file, refuses a foreign, later or wrong-mode file, describes it
    // on the console and closes the file.
    void CheckSaveHeader(File &file, Console &console);
    // Writes the program into the named file; mode 0 or the file-mode flags of "save".
    void Save(const String &name, Console &console, bool interactive, std::uint32_t mode);
    // Checks the file, then resets the program and reads the file into it. A file that cannot be
    // opened or fails the check leaves the program as it was; one that fails while it is read leaves
    // the program the image holds (taken here, before the reset), or an empty model without one.
    void RestoreFile(const String &name, Console &console, MemoryFile *image = nullptr);
    // RestoreFile, then the relink and after-restore passes and the invalid-pointer warnings. A
    // file that fails in any of them leaves the program as it was; on the master of a group, or in
    // an MPI job, on every process, each of which then fails the command.
    void Restore(const String &name, Console &console);
    // Relinks every processor, lets each report, and wipes the progress line.
    void FinishRestore(Console &console);
    void RelinkAll();
    void AfterRestoreAll(Console &console);
    // A parallel client runs the master's request during a save or restore.
    void ClientRequest(std::int32_t code);
    // The remote call by which the master sends its clients these requests.
    static RemoteIntCall &OperationsCall();

    // The program's input has ended: a master ends its clients as "quit" would, by giving them the line.
    void EndClientsAtEndOfInput();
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
    // Offers the keyword to every processor's operation: the first answer 0 or 2, else 3 (not mine).
    int OfferToProcessors(Context &context, ProcessorOperation operation);
    // Runs a per-keyword operation while it answers 0 ("print", "set", "parallel").
    int KeywordLoop(Context &context, int (Kernel::*operation)(Command *, InputStack *, Console *));
    void ExchangeAcknowledgements();
    // The program as a save writes it; the image stays empty when it cannot be written.
    void TakeImage(MemoryFile &image);
    // After a failed restore: the program the image holds (an empty model without one), with the
    // restored file's record as it was before.
    void GiveBackImage(MemoryFile *image, const SaveHeader &restored, Console &console);
    // Its two passes: the program reset and the image read (an empty model when there is none, or it
    // fails), then its pointers relinked; the index tables stay for the neighbours of a group.
    void ReadImage(MemoryFile *image);
    void RelinkImage(const MemoryFile *image, Console &console);
    void ResetAfterFailedRestore();
    // A file that cannot be opened or fails the header check raises, leaving the program as it was.
    void CheckRestoreFile(const String &name, Console &console);
    // Resets the program and reads the file into it; one that fails gives the image back.
    void ReadRestoreFile(const String &name, Console &console, MemoryFile *image, const SaveHeader &restored);
    // Restore on a process alone or an MPI rank, and on the master of a group.
    void RestoreHere(const String &name, Console &console);
    void RestoreOverGroup(const String &name, Console &console);
    void ClientRestoreRequest(std::int32_t code, Console &console);
    void ReportCommandError(Context &context, const String &token);
    void ReportMemoryError(Context &context);

    int Quit(Context &context);
    int Mpi(Context &context);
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
    int SaveHandler(Context &context);
    int RestoreHandler(Context &context);

    DurvCommand *command_;
};

// Under MPI every rank has its own save file: "-mpi" and the rank go before the first "." of the
// file's name (x.sav becomes x-mpi3.sav on rank 3).
String MpiSaveFileName(const String &name, int rank);

// The disk-space check of a save: raises "Insufficient disk space" for the file when fewer bytes
// are available than required.
void CheckSaveSpace(const File &file, std::uint64_t required, std::uint64_t available);

// The kernel's keyword "print": the model's command table begins with it, so that "p" and "pr" reach
// the kernel's "print".
const Message &KernelPrintKeyword();
