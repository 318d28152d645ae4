#pragma once

#include "kernel/console/Console.h"
#include "kernel/core/String.h"
#include "kernel/file/File.h"

#include <cstdint>
#include <initializer_list>

// The program console: while logging is on, everything written through it is copied to the log
// file first. Error, warning and notice lines go to the terminal directly and are not logged. The
// log opens with a header block and closes with a footer block; destroying the console closes it.
class LogConsole : public Console {
public:
    explicit LogConsole(Terminal *terminal = nullptr);
    ~LogConsole() override;

    void Write(const char *text) override;
    bool AllowsPagination() override;
    bool IsLogConsole() override;

    // The log file's name; the program stem + ".log" when none was set.
    const String &LogFileName();
    bool LogOn() const { return log_.IsOpen(); }
    // Opens the log (nothing when it is open) and writes the header. Without a mode, a log opened
    // before in this run is appended to, and a first opening takes the mode given with the name.
    void OpenLog(bool ask, std::int32_t mode);
    // Writes the footer and closes the log when it is open.
    void CloseLog();
    // Names the log file and keeps the mode for its first opening; an open log is closed and
    // opened again under the new name.
    void SetLogFile(const String &name, std::int32_t mode, bool ask);

private:
    // Writes each line with a line feed and a flush; a failure closes the log and is raised.
    void WriteBlock(std::initializer_list<String> lines);
    // Stops logging and closes the file, whose failure has been reported already.
    void DropLog();

    File log_;
    // Set once the header is written: what the opening itself reports stays out of the log.
    std::uint8_t logging_ = 0;
    std::uint8_t openedBefore_ = 0;
    std::int32_t nameMode_ = 0;
};
