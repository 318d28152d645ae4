/*
 * Carries stream output to the current terminal. Characters collect in the stream buffer, which
 * passes zero-terminated pieces to the virtual Write; from there they go straight to the terminal
 * or, while a PaginationScope is open and paging is allowed, through Paginate, which counts line
 * feeds and asks at the end of a page. ESC at that prompt travels back as an exception through the
 * buffer and the stream, and closing the outermost scope makes the stream usable again. Error,
 * warning, notice and status texts go round the buffer and the paging.
 */
#include "kernel/console/Console.h"

#include "kernel/console/Terminal.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
Console *instance = nullptr;
}

void ConsoleStreamBuf::Flush() {
    if (count_ == 0)
        return;
    buffer_[count_] = 0;
    // Emptied before the write: Write can throw ESCInterrupt, and a count still set would send the
    // same text again at the next flush.
    count_ = 0;
    console_.Write(buffer_);
}

// No put area is ever set, so each character put to the stream arrives here. The array has one
// place more than PieceSize, which leaves room for the closing zero when 255 characters are held.
ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    buffer_[count_++] = ch;
    if (count_ == PieceSize || ch == '\n' || ch == '\b')
        Flush();
    return c;
}

int ConsoleStreamBuf::sync() {
    Flush();
    return 0;
}

// Goes round buffer_, so characters still collected there come out after this text unless the
// stream is flushed first. A text of 600 characters is written as 255, 255 and 90.
void ConsoleStreamBuf::WritePieces(const char *text, std::size_t length) {
    char piece[PieceSize + 1];
    while (length) {
        const std::size_t n = length < PieceSize ? length : PieceSize;
        std::memcpy(piece, text, n);
        piece[n] = 0;
        console_.Write(piece);
        text += n;
        length -= n;
    }
}

Console::Console(Terminal *terminal) : std::ostream(nullptr), buffer_(*this), terminal_(terminal) {
    // The base class starts with a null buffer because buffer_ is not constructed yet, and that
    // leaves badbit set. Attaching the buffer clears it, so this must come before exceptions(),
    // which would otherwise throw at once.
    rdbuf(&buffer_);
    // An ESC at the page prompt is raised inside the stream buffer: the stream lets it through
    // rather than swallowing it, so that it ends the listing where it was pressed.
    exceptions(std::ios_base::badbit);
    if (!instance)
        instance = this;
}

Console::~Console() {
    if (instance == this)
        instance = nullptr;
}

Console *Console::Instance() { return instance; }

// Neither terminal is deleted; the previous one is returned so that the caller can put it back.
Terminal *Console::SetTerminal(Terminal *terminal) {
    Terminal *previous = terminal_;
    terminal_ = terminal;
    return previous;
}

void Console::Write(const char *text) {
    lastText_ = text;
    if (paginationOn_ && paginationDepth_ > 0 && AllowsPagination() && interactiveInput_)
        Paginate(text);
    else if (terminal_)
        terminal_->Write(text);
}

void Console::SetPageLength(int length) {
    pageLength_ = length;
    pageLengthGiven_ = true;
}

// A page holds at least one line beside the prompt.
void Console::FitPageLength(int lines) {
    if (!pageLengthGiven_)
        pageLength_ = std::max(lines, 2);
}

void Console::WriteStatus(const char *text) {
    lastText_ = text;
    if (terminal_)
        terminal_->WriteStatus(text);
}

void Console::WritePiece(const char *piece) {
    if (terminal_)
        terminal_->Write(piece);
}

// Cuts the text after each line feed and after 255 characters, but counts only the line feeds. The
// count starts at 1 to allow for the prompt: with a page length of 25 the 24th line feed brings it
// to 25 and the page ends.
void Console::Paginate(const char *text) {
    char piece[ConsoleStreamBuf::PieceSize + 1];
    int n = 0;
    for (const char *p = text; *p; ++p) {
        piece[n++] = *p;
        if (*p != '\n' && n < ConsoleStreamBuf::PieceSize)
            continue;
        piece[n] = 0;
        n = 0;
        WritePiece(piece);
        // The header a new page begins with never ends a page: with a page no longer than the header
        // each page would begin another.
        if (*p != '\n' || ++lineCount_ < pageLength_ || writingHeader_)
            continue;
        // Set before the header is written, so that the header's lines count towards the new page:
        // a header with two line feeds leaves the count at 3, and 22 more lines fit on a page of
        // 25.
        lineCount_ = 1;
        // In MPI command mode only the root asks.
        if (!terminal_ || (MpiState().transmit && !MpiIsRoot()))
            continue;
        if (terminal_->AskContinue())
            throw ESCInterrupt(true);
        writingHeader_ = true;
        try {
            // Runs through the virtual Write, so an override sees the header too, and comes back
            // into Paginate, which has its own piece. The flag must fall on an exception as well,
            // or no later page would end.
            Write(pageHeader_.Text());
        } catch (...) {
            writingHeader_ = false;
            throw;
        }
        writingHeader_ = false;
    }
    // The start of an unfinished line is shown at once; the line is counted when its line feed
    // arrives.
    if (n) {
        piece[n] = 0;
        WritePiece(piece);
    }
}

bool Console::AllowsPagination() { return true; }

bool Console::IsLogConsole() { return false; }

void Console::WriteErrorLine(const char *text) {
    // Read once, so that the send before the message and the abort after it are either both made
    // or both left out.
    const bool connected = ParallelActive();
    if (connected)
        CommSendError(text);
    if (terminal_)
        terminal_->WriteError(text);
    if (connected)
        CommAbortSync(text);
}

void Console::WriteWarningLine(const char *text) {
    if (warningsOn_ && terminal_)
        terminal_->WriteWarning(text);
}

void Console::WriteNoticeLine(const char *text) {
    if (noticesOn_ && terminal_)
        terminal_->WriteNotice(text);
}

int Console::MessageBox(const char *text, const char *caption, unsigned style) {
    if (terminal_)
        return terminal_->MessageBox(text, caption, style);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return 1;
}

void Console::NoteFailure() {
    if (terminal_)
        terminal_->NoteFailure();
}

int Console::QuitExitCode() { return terminal_ ? terminal_->QuitExitCode() : 0; }

int Console::GetKey() { return terminal_ ? terminal_->GetKey() : 0; }

void Console::ReadKeysUntil(int key) {
    for (int read = GetKey(); read != key && read != 0; read = GetKey()) {
    }
}

bool Console::KeyPressed(int key) { return terminal_ && terminal_->KeyPressed(key); }

bool Console::EscPressed() { return KeyPressed(Terminal::EscKey); }

// Without a terminal *status keeps the value the caller gave it.
String Console::ReadLine(const String &prompt, const String &initial, int maxWidth, int *status) {
    return terminal_ ? terminal_->ReadLine(prompt, initial, maxWidth, status) : String();
}

void *Console::TerminalWindow() { return terminal_ ? terminal_->Window() : nullptr; }

void Console::SetTitle(const String &title) {
    if (terminal_)
        terminal_->SetTitle(title);
}

PaginationScope::PaginationScope(Console &console) : console_(console) { ++console_.paginationDepth_; }

PaginationScope::~PaginationScope() {
    // Scopes may nest: an inner one that closes leaves the line count running, and the outermost
    // one resets it.
    if (console_.paginationDepth_ > 0 && --console_.paginationDepth_ == 0) {
        console_.lineCount_ = 1;
        // A listing that ESC ended left the stream failed; the next output starts afresh.
        console_.clear();
    }
}

// A zero or negative count writes nothing.
std::ostream &PadSpaces(std::ostream &stream, int count) {
    for (int i = 0; i < count; ++i)
        stream.put(' ');
    return stream;
}
