#pragma once

#include "kernel/core/String.h"

#include <cstdint>
#include <ostream>
#include <streambuf>

class Console;
class Terminal;

// Collects stream output and hands it to the console a line (or 255 characters, or up to a
// backspace) at a time.
class ConsoleStreamBuf : public std::streambuf {
public:
    static constexpr int PieceSize = 255;

    explicit ConsoleStreamBuf(Console &console) : console_(console) {}
    // Writes a text of the given length to the console in pieces of at most 255 characters.
    void WritePieces(const char *text, std::size_t length);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void Flush();
    Console &console_;
    char buffer_[PieceSize + 1] = {};
    int count_ = 0;
};

// The program's output stream to the current terminal, with pagination inside
// PaginationScopes and the three message lines ("*** ", "+++ ", "--- ").
class Console : public std::ostream {
public:
    // 24 lines and the prompt.
    static constexpr std::int32_t DefaultPageLength = 25;

    explicit Console(Terminal *terminal = nullptr);
    ~Console() override;

    // The first console constructed.
    static Console *Instance();

    Terminal *SetTerminal(Terminal *terminal);
    Terminal *GetTerminal() const { return terminal_; }

    virtual void Write(const char *text);
    void WriteStatus(const char *text);
    virtual bool AllowsPagination();
    virtual bool IsLogConsole();
    virtual void WriteErrorLine(const char *text);
    virtual void WriteWarningLine(const char *text);
    virtual void WriteNoticeLine(const char *text);
    virtual int MessageBox(const char *text, const char *caption, unsigned style);
    // The terminal's record of the run's outcome (Terminal::NoteFailure, Terminal::QuitExitCode).
    void NoteFailure();
    int QuitExitCode();

    // 0 when no key can come (a batch run, an automation client that posted none).
    int GetKey();
    // Reads keys up to and including the given one, or until no key can come.
    void ReadKeysUntil(int key);
    // Does not wait; Terminal::AnyKey asks for any key.
    bool KeyPressed(int key);
    bool EscPressed();
    String ReadLine(const String &prompt, const String &initial, int maxWidth, int *status);
    void *TerminalWindow();
    void SetTitle(const String &title);

    bool Pagination() const { return paginationOn_; }
    void SetPagination(bool on) { paginationOn_ = on; }
    bool Warnings() const { return warningsOn_; }
    void SetWarnings(bool on) { warningsOn_ = on; }
    bool Notices() const { return noticesOn_; }
    void SetNotices(bool on) { noticesOn_ = on; }
    bool InteractiveInput() const { return interactiveInput_; }
    void SetInteractiveInput(bool on) { interactiveInput_ = on; }
    int PageLength() const { return pageLength_; }
    // The user's page length, kept whatever the terminal shows.
    void SetPageLength(int length);
    // The lines the terminal shows at once make the page (a line for the prompt among them) unless
    // the user gave a page length.
    void FitPageLength(int lines);
    const String &LastText() const { return lastText_; }
    const String &PageHeader() const { return pageHeader_; }
    void SetPageHeader(const String &header) { pageHeader_ = header; }

private:
    friend class PaginationScope;
    void Paginate(const char *text);
    void WritePiece(const char *piece);

    ConsoleStreamBuf buffer_;
    std::uint8_t paginationOn_ = 1;
    std::uint8_t warningsOn_ = 1;
    std::uint8_t noticesOn_ = 1;
    std::uint8_t interactiveInput_ = 1;
    std::int32_t paginationDepth_ = 0;
    std::int32_t pageLength_ = DefaultPageLength;
    bool pageLengthGiven_ = false;
    std::int32_t lineCount_ = 1;
    bool writingHeader_ = false;
    String lastText_;
    String pageHeader_;
    Terminal *terminal_;
};

// A stretch of paginated output: long listings open one.
class PaginationScope {
public:
    explicit PaginationScope(Console &console);
    ~PaginationScope();
    PaginationScope(const PaginationScope &) = delete;
    PaginationScope &operator=(const PaginationScope &) = delete;

private:
    Console &console_;
};

// Writes count blanks.
std::ostream &PadSpaces(std::ostream &stream, int count);
