// Save files: writing and reading the whole program, the header check before a restore, the
// disk-space check, the relink passes and a parallel client's part in a save or restore.

#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/app/RandomRecord.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/commands/ModelInUse.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/MacroTable.h"
#include "kernel/core/List.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/file/MemoryFile.h"
#include "kernel/file/ProgressFile.h"
#include "kernel/file/SaveTarget.h"
#include "kernel/process/MpiMode.h"
#include "kernel/process/ProcessChannel.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"
#include "kernel/system/Paths.h"

#include <string>

namespace {

const ErrorMessage NotSaveFileText("Not %1 save file");
const ErrorMessage LaterVersionText("Save file created with a later version");
const ErrorMessage DiskSpaceText("Insufficient disk space (%1K required, %2K available)");
const ErrorMessage UnknownSectionText("Unknown save file section %1");
const ErrorMessage RestoreWhileRunningText("Restore not allowed while a DURV function runs");
const ErrorMessage RestoreFailedOnText("Restore failed on process %1");
const GeneralMessage RemappingText("Remapping data... please wait");
const GeneralMessage SavingText("Saving file... please wait ");
const GeneralMessage RestoringText("Restoring file... please wait ");
const GeneralMessage InvalidPointerText("Warning!  %1 instances of invalid pointer data detected");
const GeneralMessage DeletedObjectsText("          You may have pointers to deleted objects in DURV");
const GeneralMessage UserObjectsText("          or User objects in CPPUWC option");
const GeneralMessage SavingClientText("Saving client ");
const GeneralMessage RestoringClientText("Restoring client ");
const GeneralMessage RemappingClientText("Remapping client ");
const GeneralMessage DoneText("Done!");
const KeywordPlain MpiAppendKeyword("mpi_append");

// The requests a parallel master sends its clients (Kernel::ClientRequest).
enum : std::int32_t {
    NumberListsRequest = 1,
    SaveRequest = 2,
    RestoreRequest = 3,
    FinishRestoreRequest = 4,
    FreeIndexTablesRequest = 5,
    ServeRequest = 6,
    // A restore over the group keeps every process's program until all have read their files.
    TakeImageRequest = 7,
    GiveBackReadRequest = 8,
    GiveBackRelinkRequest = 9,
    RestoreFailedRequest = 10,
};

// One process's part of a restore that every process of a group or MPI job runs: its first failure
// is kept, not raised, until the processes have agreed on the outcome.
class RestorePart {
public:
    template <class Step> void Run(const Step &step) {
        if (failed_)
            return;
        try {
            step();
        } catch (...) {
            failed_ = true;
            error_ = CurrentErrorText();
        }
    }
    bool Failed() const { return failed_; }
    // The end of the restore, the lowest process whose part failed being `lowest` (-1 for none): a
    // process whose part failed raises its own error, the others "Restore failed on process %1".
    void RaiseOutcome(int lowest) const;

private:
    // The text of the error being handled.
    static String CurrentErrorText();

    bool failed_ = false;
    String error_;
};

constexpr int TrailerBytes = 12;

class KernelOperations : public RemoteIntCall {
public:
    void Handle(std::int32_t, std::int32_t code) override { Kernel::Instance()->ClientRequest(code); }
};

class InsufficientSpaceExcept : public File::FileExcept {
public:
    InsufficientSpaceExcept(const File &file, std::uint64_t required, std::uint64_t available)
        : FileExcept(FormatMessageArgs(DiskSpaceText.Text(), std::to_string(required / 1024).c_str(),
                                       std::to_string(available / 1024).c_str())
                         .Text(),
                     file) {}
};

void WriteRandomRecord(File &stream) {
    std::uint8_t record[RandomRecordHandlers::Bytes] = {};
    if (TheRandomRecordHandlers().save)
        TheRandomRecordHandlers().save(record);
    stream.Write(record, RandomRecordHandlers::Bytes);
}

void ReadRandomRecord(File &stream) {
    std::uint8_t record[RandomRecordHandlers::Bytes];
    stream.Read(record, RandomRecordHandlers::Bytes);
    if (TheRandomRecordHandlers().load)
        TheRandomRecordHandlers().load(record);
}

// The first processor of that name, as the String comparison finds it.
CommandProcessor *SectionProcessor(const String &name) {
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i)
        if (String(processors.At(i)->Name()).Compare(name) == 0)
            return processors.At(i);
    return nullptr;
}

// In MPI command mode every rank runs the restore, each of its own file: the ranks agree on the
// outcome. The lowest rank whose restore failed, or -1; always -1 outside command mode.
int RankWhoseRestoreFailed(bool failed) { return MpiState().transmit ? MpiLowestFailedRank(failed) : -1; }

// A save file's name from the command: the default extension "sav", the program's stem without a
// name.
String ReadSaveFileName(Command &command) {
    String name;
    const int code = command.GetFilename(&name, "sav");
    if (code == ReadMissing)
        return String(ProgramStem()) + ".sav";
    command.CheckParameters(code);
    return name;
}

// A client's part of a save or restore ends the series of calls its neighbours serve for it (the
// master serves client 1); a neighbour that has gone serves nothing.
void EndServedSeries() {
    const std::int32_t self = ProcessId();
    for (const std::int32_t neighbour : {self - 1, self + 1})
        if (neighbour < ProcessCount() && ProcessChannel::Instance().LinkActive(neighbour))
            RemoteCall::SendEnd(neighbour);
}

// On the parallel master: each client in turn runs the request, while its neighbours serve its
// remote calls (the master itself those of client 1). A client dropped from the group has no part.
// With a label, the console shows the request's progress.
template <class SendArguments>
void RunOnEachClient(Console &console, const Message *label, std::int32_t request,
                     SendArguments sendArguments) {
    ForEachClient([&](std::int32_t g) {
        if (label != nullptr) {
            console << String(*label) << g << "...";
            console.flush();
        }
        Kernel::OperationsCall().Send(g, request);
        sendArguments(g);
        CommFlush(g);
        for (const std::int32_t neighbour : {g - 1, g + 1}) {
            if (neighbour == 0 || neighbour >= ProcessCount() || ClientDropped(neighbour))
                continue;
            Kernel::OperationsCall().Send(neighbour, ServeRequest);
            ProcessComm::SendInt(neighbour, &g);
            CommFlush(neighbour);
        }
        if (g == 1)
            RemoteCall::ServeLoop(1);
        if (label != nullptr)
            console << String(DoneText) << '\n';
    });
}

void RunOnEachClient(Console &console, const Message *label, std::int32_t request) {
    RunOnEachClient(console, label, request, [](std::int32_t) {});
}

// Every client's answer to a part of the group's restore: the lowest whose part failed, or -1.
std::int32_t LowestFailedClient() {
    std::int32_t lowest = -1;
    ForEachClient([&lowest](std::int32_t g) {
        if (CommReceiveInt(g) != 0 && lowest < 0)
            lowest = g;
    });
    return lowest;
}

// A client's part of the group's restore, kept between the master's requests: the program it had, the
// record of the file restored before, and whether its part failed.
struct ClientRestore {
    MemoryFile image;
    SaveHeader restored;
    RestorePart part;

    static ClientRestore &Instance() {
        static ClientRestore state;
        return state;
    }
    // The part's outcome, after the neighbours' served series has ended.
    void Answer() {
        EndServedSeries();
        const std::int32_t failed = part.Failed() ? 1 : 0;
        ProcessComm::SendInt(0, &failed);
    }
};

String RestorePart::CurrentErrorText() {
    try {
        throw;
    } catch (const TVRExcept &) {
    } catch (...) {
        // Memory that ran out, or anything else the command loop reports as memory that ran out.
        const MemExcept error;
    }
    return String(LastErrorText());
}

void RestorePart::RaiseOutcome(int lowest) const {
    if (failed_)
        throw TVRExcept(error_.Text());
    if (lowest >= 0)
        throw TVRExcept(FormatMessageArgs(RestoreFailedOnText.Text(), IntToString(lowest).Text()));
}

} // namespace

String MpiSaveFileName(const String &name, int rank) {
    int dot = -1;
    for (int i = name.Length() - 1; i >= 0 && name[i] != '/' && name[i] != '\\'; --i)
        if (name[i] == '.')
            dot = i;
    const String insert = "-mpi" + IntToString(rank);
    if (dot < 0)
        return name + insert;
    return name.Substr(0, dot) + insert + name.Substr(dot, name.Length() - dot);
}

void CheckSaveSpace(const File &file, std::uint64_t required, std::uint64_t available) {
    if (available < required)
        throw InsufficientSpaceExcept(file, required, available);
}

void Kernel::WriteSave(File &stream) {
    SaveHeader::OfProgram().Write(stream);
    command_->Macros().Save(stream);
    WriteRandomRecord(stream);
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i) {
        stream.WriteU8(1);
        WriteStringToStream(stream, String(processors.At(i)->Name()));
        processors.At(i)->Save(stream);
    }
    stream.WriteU8(0);
}

void Kernel::ReadSave(File &stream) {
    SaveHeader header;
    header.magic = stream.ReadU32();
    header.ReadIdentity(stream);
    header.ReadRest(stream);
    SetRestoredHeader(header);
    SetJobTitle(header.title.Text());
    command_->Macros().Restore(stream);
    if (header.HasRandomState())
        ReadRandomRecord(stream);
    while (stream.ReadU8() != 0) {
        String name;
        ReadStringFromStream(stream, name);
        CommandProcessor *processor = SectionProcessor(name);
        // A section has no length: one that no processor reads cannot be passed over.
        if (!processor)
            throw TVRExcept(FormatMessageArgs(UnknownSectionText.Text(), name.Text()));
        processor->Restore(stream);
    }
    if (header.HasTrailer()) {
        std::uint8_t trailer[TrailerBytes];
        stream.Read(trailer, TrailerBytes);
    }
}

void Kernel::CheckSaveHeader(File &file, Console &console) {
    SaveHeader header;
    if (!file.TryRead(&header.magic, 4) || header.magic != SaveFileMagic())
        throw TVRExcept(FormatMessageArgs(NotSaveFileText.Text(), ProgramName()));
    header.ReadIdentity(file);
    if (header.IsLaterThanProgram())
        throw TVRExcept(LaterVersionText.Text());
    header.ReadRest(file);
    header.CheckParallelMode(ParallelActive(), ProcessCount(), ProcessId());
    header.Describe(console);
    file.Close();
}

void Kernel::Save(const String &name, Console &console, bool interactive, std::uint32_t mode) {
    CountingFile counter;
    WriteSave(counter);
    std::uint64_t available = 0;
    String directory, file;
    SplitPath(NativePath(name), &directory, &file);
    if (DiskFreeBytes(directory, available))
        CheckSaveSpace(File(name, File::ModeWrite), counter.Count(), available);

    SaveTarget target(name, mode, console, interactive);
    if (IsMaster())
        Kernel::OperationsCall().Send(AllClients, NumberListsRequest);
    List::NumberAll();
    target.Stream().SetTotal(static_cast<std::uint32_t>(counter.Count()));
    target.Stream().Update(ProgressFile::StartKind, SavingText.Text());
    try {
        WriteSave(target.Stream());
        target.Stream().Flush();
    } catch (const File::WriteExcept &) {
        target.Stream().Update(ProgressFile::EndKind);
        target.WriteFailed();
    }
    target.Stream().Update(ProgressFile::EndKind);
    if (IsMaster())
        RunOnEachClient(console, &SavingClientText, SaveRequest, [&](std::int32_t g) {
            CommSendString(g, name);
            const std::int32_t fileMode = static_cast<std::int32_t>(mode);
            ProcessComm::SendInt(g, &fileMode);
        });
    target.Commit();
}

void Kernel::TakeImage(MemoryFile &image) {
    try {
        List::NumberAll();
        WriteSave(image);
    } catch (...) {
        // A model that cannot be written (or no memory for it) is restored over as it always was.
        image.Clear();
    }
}

void Kernel::ResetAfterFailedRestore() {
    List::FreeIndexTables();
    NewModel();
}

void Kernel::ReadImage(MemoryFile *image) {
    ResetAfterFailedRestore();
    if (image == nullptr || image->Empty())
        return;
    try {
        ReadSave(*image);
    } catch (...) {
        ResetAfterFailedRestore();
        image->Clear();
    }
}

void Kernel::RelinkImage(const MemoryFile *image, Console &console) {
    if (image == nullptr || image->Empty())
        return;
    try {
        RelinkAll();
        AfterRestoreAll(console);
    } catch (...) {
        ResetAfterFailedRestore();
    }
}

void Kernel::GiveBackImage(MemoryFile *image, const SaveHeader &restored, Console &console) {
    ReadImage(image);
    RelinkImage(image, console);
    List::FreeIndexTables();
    SetRestoredHeader(restored);
    if (image != nullptr)
        image->Clear();
}

void Kernel::CheckRestoreFile(const String &name, Console &console) {
    File file(name, File::ModeRead | File::ModeBinary);
    file.OpenOrThrow();
    CheckSaveHeader(file, console);
}

void Kernel::RestoreFile(const String &name, Console &console, MemoryFile *image) {
    CheckRestoreFile(name, console);
    const SaveHeader restored = RestoredHeader();
    if (image != nullptr)
        TakeImage(*image);
    ReadRestoreFile(name, console, image, restored);
}

void Kernel::ReadRestoreFile(const String &name, Console &console, MemoryFile *image,
                             const SaveHeader &restored) {
    NewModel();
    ProgressFile stream(&console);
    stream.Open(name, File::ModeRead | File::ModeBinary);
    stream.SetTotal(stream.Size());
    stream.Update(ProgressFile::StartKind, RestoringText.Text());
    try {
        ReadSave(stream);
    } catch (...) {
        stream.Update(ProgressFile::EndKind);
        GiveBackImage(image, restored, console);
        throw;
    }
    stream.Update(ProgressFile::EndKind);
}

void Kernel::Restore(const String &name, Console &console) {
    if (IsMaster())
        RestoreOverGroup(name, console);
    else
        RestoreHere(name, console);
    if (const std::int32_t misses = List::MissCount(); misses > 0) {
        console.WriteWarningLine(
            FormatMessageArgs(InvalidPointerText.Text(), IntToString(misses).Text()).Text());
        console.WriteWarningLine(DeletedObjectsText.Text());
        if (UserBuild())
            console.WriteWarningLine(UserObjectsText.Text());
    }
    List::FreeIndexTables();
    if (IsMaster())
        Kernel::OperationsCall().Send(AllClients, FreeIndexTablesRequest);
}

// One process, or one rank of an MPI job, each reading its own file: when any rank's part fails, every
// rank keeps the program it had, and the ranks' models stay one job's.
void Kernel::RestoreHere(const String &name, Console &console) {
    // The program as it was, kept while the file is read and relinked.
    MemoryFile image;
    const SaveHeader restored = RestoredHeader();
    RestorePart part;
    part.Run([&] {
        RestoreFile(name, console, &image);
        try {
            FinishRestore(console);
        } catch (...) {
            GiveBackImage(&image, restored, console);
            throw;
        }
    });
    const int rank = RankWhoseRestoreFailed(part.Failed());
    if (!part.Failed() && rank >= 0)
        GiveBackImage(&image, restored, console);
    part.RaiseOutcome(rank);
}

// The master reads its file and each client its own, every process keeping the program it had; when any
// process's part fails, every process gives its program back (each reads its image, then relinks it,
// the neighbours serving as in a restore) and the command fails on every process.
void Kernel::RestoreOverGroup(const String &name, Console &console) {
    MemoryFile image;
    const SaveHeader restored = RestoredHeader();
    Kernel::OperationsCall().Send(AllClients, NumberListsRequest);
    TakeImage(image);
    RunOnEachClient(console, nullptr, TakeImageRequest);
    RestorePart part;
    bool changed = false;
    part.Run([&] {
        CheckRestoreFile(name, console);
        changed = true;
        ReadRestoreFile(name, console, nullptr, restored);
    });
    std::int32_t lowest = part.Failed() ? 0 : -1;
    if (lowest < 0) {
        RunOnEachClient(console, &RestoringClientText, RestoreRequest,
                        [&](std::int32_t g) { CommSendString(g, name); });
        lowest = LowestFailedClient();
    }
    if (lowest < 0) {
        part.Run([&] { FinishRestore(console); });
        lowest = part.Failed() ? 0 : -1;
    }
    if (lowest < 0) {
        RunOnEachClient(console, &RemappingClientText, FinishRestoreRequest);
        lowest = LowestFailedClient();
    }
    if (lowest < 0)
        return;
    if (changed) {
        ReadImage(&image);
        RunOnEachClient(console, nullptr, GiveBackReadRequest);
        RelinkImage(&image, console);
        RunOnEachClient(console, nullptr, GiveBackRelinkRequest);
    }
    List::FreeIndexTables();
    SetRestoredHeader(restored);
    Kernel::OperationsCall().Send(AllClients, RestoreFailedRequest);
    ProcessComm::SendInt(AllClients, &lowest);
    CommFlush(AllClients);
    part.RaiseOutcome(lowest);
}

void Kernel::FinishRestore(Console &console) {
    RelinkAll();
    AfterRestoreAll(console);
    console.flush();
    console.WriteStatus(
        String('\r', 1).Append(String(' ', String(RemappingText).Length())).Append('\r').Text());
}

void Kernel::RelinkAll() {
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i)
        processors.At(i)->Relink();
}

void Kernel::AfterRestoreAll(Console &console) {
    ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i)
        processors.At(i)->AfterRestore(console);
}

RemoteIntCall &Kernel::OperationsCall() {
    static KernelOperations call;
    return call;
}

void Kernel::ClientRequest(std::int32_t code) {
    Console &console = Resolve(nullptr, nullptr, nullptr).console;
    String name;
    switch (code) {
    case NumberListsRequest:
        List::NumberAll();
        break;
    case SaveRequest: {
        CommReceiveStringInto(0, name);
        const std::int32_t mode = CommReceiveInt(0);
        Save(name, console, false, static_cast<std::uint32_t>(mode));
        EndServedSeries();
        break;
    }
    case ServeRequest:
        RemoteCall::ServeLoop(CommReceiveInt(0));
        break;
    default:
        ClientRestoreRequest(code, console);
        break;
    }
}

// A client's part of the group's restore: a failed part is answered, and raised only when the master
// tells the outcome, so that every process's program is given back first.
void Kernel::ClientRestoreRequest(std::int32_t code, Console &console) {
    ClientRestore &state = ClientRestore::Instance();
    String name;
    switch (code) {
    case TakeImageRequest:
        state.restored = RestoredHeader();
        state.part = RestorePart();
        TakeImage(state.image);
        EndServedSeries();
        break;
    case RestoreRequest:
        CommReceiveStringInto(0, name);
        state.part.Run([&] { RestoreFile(name, console); });
        state.Answer();
        break;
    case FinishRestoreRequest:
        state.part.Run([&] { FinishRestore(console); });
        state.Answer();
        break;
    case GiveBackReadRequest:
        ReadImage(&state.image);
        EndServedSeries();
        break;
    case GiveBackRelinkRequest:
        RelinkImage(&state.image, console);
        EndServedSeries();
        break;
    case FreeIndexTablesRequest:
        List::FreeIndexTables();
        state.image.Clear();
        break;
    case RestoreFailedRequest: {
        const std::int32_t lowest = CommReceiveInt(0);
        List::FreeIndexTables();
        SetRestoredHeader(state.restored);
        state.image.Clear();
        state.part.RaiseOutcome(lowest);
        break;
    }
    default:
        break;
    }
}

int Kernel::SaveHandler(Context &context) {
    if (IsSlave())
        return ReadOk;
    String name = ReadSaveFileName(context.command);
    if (MpiState().active)
        name = MpiSaveFileName(name, MpiState().rank);
    Save(name, context.console, context.input.IsInteractive(), context.command.GetFileMode());
    return ReadOk;
}

int Kernel::RestoreHandler(Context &context) {
    static const Message *const appendWord[] = {&MpiAppendKeyword, nullptr};
    if (IsSlave())
        return ReadOk;
    // The restore would free the code and the model objects the running function still uses.
    if (ModelInUse::Active())
        throw TVRExcept(RestoreWhileRunningText.Text());
    String name = ReadSaveFileName(context.command);
    if (MpiState().active) {
        bool insert = true;
        int which = 0;
        if (context.command.HasMore())
            insert = context.command.MatchKeywordList(appendWord, &which) == ReadOk && context.command.Bool();
        if (insert)
            name = MpiSaveFileName(name, MpiState().rank);
    }
    Restore(name, context.console);
    return ReadOk;
}
