#pragma once

#include "kernel/console/InputSource.h"
#include "kernel/file/File.h"

#include <cstdint>

// A command file on the input stack. Only the top command file is open: Suspend closes it and
// remembers where reading stopped, Activate reopens it there.
class FileInput : public InputSource {
public:
    FileInput() = default;
    // The path is the file's full path; it names the source ("File <path>").
    explicit FileInput(const String &path);

    std::uint8_t Kind() override { return FileKind; }
    void Activate() override;
    void Suspend() override;
    // A line ends at LF or NUL (CR is skipped); an empty line reads as " ", so that only the end
    // of the file, or a Ctrl-Z at the start of a line, exhausts the source.
    String ReadLine(String &line, const String &prompt, bool *generated) override;
    String Name(String &out) override;
    InputSource *Clone() override { return new FileInput(); }

private:
    File file_;
    std::int32_t savedPosition_ = 0;
};
