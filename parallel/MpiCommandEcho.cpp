/*
 * Forwards each notified line to the other ranks under the command tag and remembers whether it
 * ended the run.
 */
#include "parallel/MpiCommandEcho.h"

#include "kernel/core/String.h"
#include "parallel/MpiClientInput.h"
#include "parallel/MpiWorld.h"

void MpiCommandEcho::OnNotify(Notifier &, std::int32_t, std::int32_t, void *pointer) {
    Echo(String(static_cast<const char *>(pointer)));
}

void MpiCommandEcho::Echo(const String &text) {
    const int size = MpiWorld::Size();
    const int self = MpiWorld::Rank();
    for (int rank = 0; rank < size; ++rank)
        if (rank != self)
            MpiWorld::SendText(rank, MpiWorld::CommandTag, text.Text(), std::int32_t(text.Length()));
    // The following ranks classify with the same function, so both sides agree on which line is
    // the last.
    const MpiClientInput::LeadingWord word = MpiClientInput::Leading(text);
    if (word == MpiClientInput::QuitWord || word == MpiClientInput::StopWord)
        endSent_ = true;
}
