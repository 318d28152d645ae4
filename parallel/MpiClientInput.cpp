/*
 * Feeds a following rank with the root's command lines. ReadLine blocks until a line arrives, then
 * notes the end of the run, takes in a shared variable, or drops the line if the rank's transmit
 * mark is off.
 */
#include "parallel/MpiClientInput.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/system/MpiProcess.h"
#include "parallel/MpiSharing.h"
#include "parallel/MpiWorld.h"

#include <cstring>

namespace {
const KeywordPlain MpiWordText("mpi");
const KeywordPlain QuitWordText("quit");
const KeywordPlain StopWordText("stop");
const Message *const LeadingWords[] = {&MpiWordText, &QuitWordText, &StopWordText};

bool &RootEndSeen() {
    static bool seen = false;
    return seen;
}
} // namespace

bool MpiClientInput::RootEnded() { return RootEndSeen(); }

String MpiClientInput::ReadLine(String &line, const String &, bool *generated) {
    if (generated)
        *generated = true;
    const String received = MpiWorld::RecvText(MpiWorld::CommandTag);
    const LeadingWord word = Leading(received);
    // Noted before the transmit test, so a rank whose mark is off also learns that the root ended.
    if (word == QuitWord || word == StopWord)
        RootEndSeen() = true;
    line = String();
    // The name and value that follow are received here, and the console gets an empty line.
    if (std::strcmp(received.Text(), MpiShareWord) == 0) {
        MpiReceiveShared();
        return line;
    }
    // A rank whose mark is off still hears the lines that switch it back on or end it.
    if (!MpiState().transmit) {
        if (word != OtherWord)
            line = received;
        return line;
    }
    Console *console = Console::Instance();
    // ESC replaces the line just received, which is then lost to this rank.
    line = console && console->EscPressed() ? String(QuitWordText.Text()) : received;
    return line;
}

String MpiClientInput::Name(String &out) {
    out = String(SourceName);
    return out;
}

MpiClientInput::LeadingWord MpiClientInput::Leading(const String &line) {
    const char *text = line.Text();
    const std::size_t start = std::strspn(text, " \t");
    // For "  quit, x" the start is 2 and the length 4, which leaves "quit".
    const std::size_t length = std::strcspn(text + start, " \t,");
    const String word(text + start, unsigned(length));
    if (word.IsEmpty())
        return OtherWord;
    for (int i = 0; i < 3; ++i)
        if (String(*LeadingWords[i]).CompareAbbrev(word) == 0)
            return LeadingWord(i + 1);
    return OtherWord;
}
