/*
 * Supplies command lines typed at the terminal or held in memory, and the neutral defaults that
 * other sources inherit. ReadLine gives each line both in its reference parameter and as its
 * result.
 */
#include "kernel/console/InputSource.h"

#include "kernel/console/Console.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"

namespace {
const GeneralMessage KeyboardName("Keyboard");
const GeneralMessage MemoryBufferName("Memory Buffer");
constexpr int LineWidth = 80;
} // namespace

void InputSource::Activate() {}

void InputSource::Suspend() {}

bool InputSource::IsInteractive() { return false; }

bool InputSource::HoldsAtEnd() { return false; }

String InputSource::Name(String &out) {
    out = " ";
    return out;
}

String KeyboardInput::ReadLine(String &line, const String &prompt, bool *generated) {
    int status = Terminal::EnterStatus;
    // Prompt and answer share one line of 80 columns: a prompt of 10 characters leaves 70. The
    // status is preset to Enter for a console that has no terminal to set it.
    line = console_->ReadLine(prompt, String(), LineWidth - prompt.Length(), &status);
    if (line.IsEmpty())
        line = "\n";
    if (generated)
        *generated = status != Terminal::EnterStatus;
    return line;
}

String KeyboardInput::Name(String &out) {
    out = KeyboardName;
    return out;
}

String TextInput::ReadLine(String &line, const String &, bool *generated) {
    if (generated)
        *generated = true;
    const int feed = text_.Find('\n');
    // "a\nb" gives "a", then "b", then the empty line that ends the source.
    if (feed < 0) {
        line = text_;
        text_ = String();
    } else {
        line = text_.Substr(0, feed);
        text_ = text_.Substr(feed + 1, text_.Length() - feed - 1);
    }
    return line;
}

String TextInput::Name(String &out) {
    out = MemoryBufferName;
    return out;
}
