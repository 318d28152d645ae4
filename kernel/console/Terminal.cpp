/*
 * Supplies the default behaviour of a console device on top of Write and GetKey, which a derived
 * class provides. Prompts write a text and then wait for a key. The progress display needs a start
 * call before its updates, because each update backs over the six characters left by the one
 * before.
 */
#include "kernel/console/Terminal.h"

#include "kernel/core/Message.h"

#include <cstdio>

namespace {
const GeneralMessage PagePromptText(" --- Press Any Key to Continue (ESC to Exit) ---");
const GeneralMessage AppendPromptText("    A)ppend, O)verwrite, or C)ancel ? ");
const GeneralMessage OverwritePromptText("    O)verwrite or C)ancel ? ");
} // namespace

bool Terminal::AskContinue() {
    Write(PagePromptText.Text());
    Write("\r");
    const int key = GetKey();
    // The prompt is 48 characters long and was followed by a carriage return, so these blanks
    // cover it exactly and the next output starts in the first column.
    Write(String(' ', 48).Append('\r').Text());
    return key == EscKey;
}

void Terminal::WriteStatus(const char *text) { Write(text); }

void Terminal::Reserved() {}

void *Terminal::Window() { return nullptr; }

void Terminal::GetRect(TerminalRect *rect) { *rect = rect_; }

void Terminal::SetRect(const TerminalRect &rect) { rect_ = rect; }

void Terminal::WriteError(const char *text) { Write((String("*** ") + text + "\n").Text()); }

void Terminal::WriteWarning(const char *text) { Write((String("+++ ") + text + "\n").Text()); }

void Terminal::WriteNotice(const char *text) { Write((String("--- ") + text + "\n").Text()); }

void Terminal::NoteFailure() {}

int Terminal::QuitExitCode() { return 0; }

int Terminal::AskFileExists(const char *, bool noAppend) {
    Write(noAppend ? OverwritePromptText.Text() : AppendPromptText.Text());
    for (;;) {
        switch (GetKey()) {
        case 'A':
        case 'a':
            if (!noAppend)
                return 1;
            break;
        case 'O':
        case 'o':
            return 2;
        case 'C':
        case 'c':
            return 0;
        // Other keys change nothing, and neither does A when appending is not offered: the loop
        // waits for the next key.
        default:
            break;
        }
    }
}

void Terminal::Progress(std::uint8_t percent, std::uint8_t kind, const char *text) {
    switch (kind) {
    case 1:
        if (text)
            Write(text);
        Write("(  0%)");
        break;
    case 0: {
        char display[16];
        // Six backspaces match the six characters of the new figure: 7 gives "(  7%)", and 100 or
        // more gives "(100%)".
        std::snprintf(display, sizeof display, "\b\b\b\b\b\b(%3d%%)", percent > 100 ? 100 : percent);
        Write(display);
        break;
    }
    case 2:
        Write(String('\r', 1).Append(String(' ', 70)).Append('\r').Text());
        break;
    default:
        break;
    }
}
