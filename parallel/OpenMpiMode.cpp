#include "parallel/OpenMpiMode.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/system/MpiProcess.h"
#include "parallel/MpiClientInput.h"
#include "parallel/MpiSharing.h"
#include "parallel/MpiWorld.h"

#include <mpi.h>

#include <string>

namespace {
const KeywordPlain TransmitWord("transmit");
const KeywordPlain RootWord("root");
const Message *const MpiWords[] = {&TransmitWord, &RootWord, nullptr};
const GeneralMessage RegisteredText(" root process: %1, this process: %2 registered");

enum MpiWord { Transmit = 1, Root };

void UpdateState(void (*change)(MpiProcessState &)) {
    MpiProcessState state = MpiState();
    change(state);
    SetMpiState(state);
}
} // namespace

void OpenMpiMode::Start(int argc, char **argv) {
    MPI_Init(&argc, &argv);
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    MpiProcessState state = MpiState();
    state.rank = MpiWorld::Rank();
    AttachBuffer(BufferSize);
    MpiTransport::Use(&transport_);
    state.active = true;
    SetMpiState(state);
}

int OpenMpiMode::Size() { return MpiWorld::Size(); }

void OpenMpiMode::AttachBuffer(int size) {
    if (buffer_)
        return;
    buffer_ = std::make_unique<char[]>(size);
    MPI_Buffer_attach(buffer_.get(), size);
}

void OpenMpiMode::Command(::Command &command, InputStack &input, Console &console) {
    if (MpiState().root < 0)
        RegisterRoot(command, console);
    while (command.HasMore()) {
        int which = 0;
        const int code = command.MatchKeywordList(MpiWords, &which);
        if (code != ReadOk) {
            // Silenced on a following rank: the token is passed over, never read again.
            command.CheckParameters(code);
            command.Skip();
            continue;
        }
        if (which != Transmit)
            continue;
        if (command.Bool())
            StartCommandMode(input);
        else
            UpdateState([](MpiProcessState &s) { s.transmit = false; });
    }
}

void OpenMpiMode::RegisterRoot(::Command &command, Console &console) {
    const int size = MpiWorld::Size();
    const int self = MpiWorld::Rank();
    std::int32_t root = self;
    if (command.FindKeyword(String(RootWord)) >= 0) {
        for (int rank = 0; rank < size; ++rank)
            if (rank != self)
                MpiCheck(MPI_Bsend(&root, 1, MPI_INT, rank, MpiWorld::RootTag, MPI_COMM_WORLD));
    } else {
        MpiWorld::RecvInts(MpiWorld::RootTag, &root, 1);
    }
    MpiProcessState state = MpiState();
    state.root = root;
    SetMpiState(state);
    const std::string rootText = std::to_string(unsigned(root));
    const std::string selfText = std::to_string(unsigned(self));
    console.WriteNoticeLine(
        FormatMessageArgs(RegisteredText.Text(), rootText.c_str(), selfText.c_str()).Text());
}

void OpenMpiMode::StartCommandMode(InputStack &input) {
    if (MpiState().transmit)
        return;
    if (MpiIsRoot() && !echo_) {
        echo_ = std::make_unique<MpiCommandEcho>();
        input.SubscribeLine(*echo_, 0);
    } else if (MpiIsNotRoot() && !clientInstalled_) {
        input.SetConsoleSource(new MpiClientInput);
        clientInstalled_ = true;
    }
    UpdateState([](MpiProcessState &s) { s.transmit = true; });
}

void OpenMpiMode::ShareDurv(const String &name, const DurvValue &value) { MpiShareValue(name, value); }

// A root ending without a "quit" line releases the ranks waiting for its next line. A rank that
// follows a root and ends before the root's "quit" (by its own quit, the end of its input or an
// error) takes the job down, rather than leave the root waiting for it for ever. A rank that never
// registered a root cannot tell whether one waits for it: it announces that it leaves, and a root
// that waits for it ends the job; ranks that never use command mode hear nothing of it.
void OpenMpiMode::Shutdown(int code) {
    if (echo_ && !echo_->EndSent())
        echo_->Echo(String("quit"));
    if (MpiIsNotRoot() && MpiState().root >= 0 && !MpiClientInput::RootEnded())
        MpiWorld::AbortForEndedRank(MpiState().rank, code != 0 ? code : 1);
    if (MpiState().root < 0)
        MpiWorld::AnnounceLeaving();
    if (buffer_) {
        void *attached = nullptr;
        int size = 0;
        MPI_Buffer_detach(&attached, &size);
    }
    MPI_Finalize();
}

int OpenMpiMode::Minimum(int value) {
    int smallest = value;
    MpiCheck(MPI_Allreduce(&value, &smallest, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD));
    return smallest;
}

String OpenMpiMode::ErrorText(int code) { return MpiWorld::ErrorText(code); }
