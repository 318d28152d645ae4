/*
 * Copies console output to a log file on its way to the terminal. An open file and active logging
 * are separate states: logging_ rises after the header is written and falls before the footer, so
 * Write adds nothing to the file around the two blocks. A failure while writing closes the file
 * through DropLog; Write then shows the error and carries on, while WriteBlock raises it to
 * whoever opens or closes the log.
 */
#include "kernel/console/LogConsole.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/Message.h"
#include "kernel/file/OpenOutputWithPrompt.h"
#include "kernel/system/Clock.h"

#include <cstring>

namespace {

const GeneralMessage HeaderStars("*****************************************");
const GeneralMessage StartedText("* Log File Started %1");
const GeneralMessage UsingText("* Using %1 version %2");
const GeneralMessage ByText("* By: %1");
const GeneralMessage AddressText("*     %1");
const GeneralMessage HeaderEndStars("*****************************************");
const GeneralMessage FooterStars("*****************************************");
const GeneralMessage EndedText("* Log File Ended %1");

constexpr std::int32_t FixedNotation = 0;
constexpr std::int32_t ChoiceFlags =
    File::ModeRead | File::ModeBinary | File::ModeAppend | File::ModeTruncate;

String Now() { return TimeStampText(CurrentTime()); }

String VersionText() {
    return RealToString(VersionNumber(), FixedNotation, 2, 4) + "-" + IntToString(BuildNumber()) + " " +
           ReleaseKindText();
}

} // namespace

LogConsole::LogConsole(Terminal *terminal) : Console(terminal) {}

LogConsole::~LogConsole() {
    try {
        // An exception that left the destructor would end the program.
        CloseLog();
    } catch (const TVRExcept &) {
        // A log that cannot take its footer at the end of the run keeps what it holds.
    }
}

// A failing log must not take the console's stream down with it: logging stops, the error is shown
// and the output goes on.
void LogConsole::Write(const char *text) {
    if (logging_) {
        try {
            log_.Write(text, static_cast<int>(std::strlen(text)));
            // Flushed with each write, so the file is current even if the run breaks off.
            log_.Flush();
        } catch (const TVRExcept &) {
            DropLog();
            WriteErrorLine(LastErrorText());
        }
    }
    // The log has the text before the page prompt can throw, so a line at which ESC ends a listing
    // is already in the file. Page headers come through Write as well and are logged.
    Console::Write(text);
}

void LogConsole::DropLog() {
    logging_ = 0;
    try {
        log_.Close();
    } catch (const TVRExcept &) {
        // The file was failing already; its error has been raised.
    }
}

// Writes to the file directly and not through Write, so the header and footer do not appear on the
// terminal.
void LogConsole::WriteBlock(std::initializer_list<String> lines) {
    try {
        for (const String &line : lines) {
            log_.Write(line.Text(), line.Length());
            log_.Write("\n", 1);
            log_.Flush();
        }
    } catch (const TVRExcept &) {
        DropLog();
        throw;
    }
}

bool LogConsole::AllowsPagination() { return true; }

bool LogConsole::IsLogConsole() { return true; }

const String &LogConsole::LogFileName() {
    if (log_.Name().IsEmpty())
        log_.SetName(String(ProgramStem()) + ".log");
    return log_.Name();
}

void LogConsole::OpenLog(bool ask, std::int32_t mode) {
    if (log_.IsOpen())
        return;
    LogFileName();
    // Mode 0 means that none was given: the first opening then takes the mode kept by SetLogFile,
    // and a later one appends.
    if (mode == 0 && !openedBefore_)
        mode = nameMode_;
    // The File keeps its mode between openings, so earlier choices are removed first; a truncate
    // from the first opening would otherwise still be set when the log is to be appended to.
    std::int32_t flags = (log_.Mode() | File::ModeWrite) & ~ChoiceFlags;
    if (mode != 0)
        flags |= mode;
    else if (openedBefore_)
        flags |= File::ModeAppend;
    log_.SetMode(flags);
    OpenOutputWithPrompt(log_, this, ask);
    openedBefore_ = 1;
    WriteBlock({String(HeaderStars), FormatMessageArgs(StartedText.Text(), Now().Text()),
                FormatMessageArgs(UsingText.Text(), ProgramName(), VersionText().Text()),
                FormatMessageArgs(ByText.Text(), MakerName()),
                FormatMessageArgs(AddressText.Text(), MakerAddress()), String(HeaderEndStars)});
    logging_ = 1;
}

void LogConsole::CloseLog() {
    if (!log_.IsOpen())
        return;
    logging_ = 0;
    // If the footer fails, WriteBlock has already closed the file when the exception passes the
    // Close below.
    WriteBlock({String(FooterStars), FormatMessageArgs(EndedText.Text(), Now().Text()), String(FooterStars)});
    log_.Close();
}

void LogConsole::SetLogFile(const String &name, std::int32_t mode, bool ask) {
    // Must be read before CloseLog, which leaves the file closed in either case.
    const bool wasOpen = log_.IsOpen();
    CloseLog();
    // The new name counts as not opened yet, so OpenLog with mode 0 uses the mode given here
    // instead of appending.
    openedBefore_ = 0;
    log_.SetName(name);
    log_.SetMode(mode | File::ModeWrite);
    nameMode_ = mode;
    if (wasOpen)
        OpenLog(ask, 0);
}
