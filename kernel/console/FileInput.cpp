/*
 * Reads command lines byte by byte from a file that can be closed between two lines and reopened
 * at the same place.
 */
#include "kernel/console/FileInput.h"

#include "kernel/core/Message.h"

namespace {
const GeneralMessage FileSourceName("File %1");
constexpr char CtrlZ = 26;
} // namespace

FileInput::FileInput(const String &path) : file_(path, File::ModeRead | File::ModeBinary) {}

void FileInput::Activate() {
    file_.SetMode(File::ModeRead | File::ModeBinary);
    file_.OpenOrThrow();
    file_.Seek(savedPosition_);
}

void FileInput::Suspend() { file_.Close(); }

String FileInput::ReadLine(String &line, const String &, bool *generated) {
    if (generated)
        *generated = true;
    line = String();
    char c;
    while (file_.TryRead(&c, 1)) {
        // Counts skipped CRs and line ends too, because Seek needs the offset in the binary file:
        // "ab\r\n" moves it by 4.
        ++savedPosition_;
        if (c == CtrlZ)
            return line;
        if (c == '\r')
            continue;
        if (c == '\n' || c == 0) {
            if (line.IsEmpty())
                line = " ";
            return line;
        }
        line.Append(c);
    }
    // A last line without a line feed is still handed out.
    return line;
}

String FileInput::Name(String &out) {
    out = FormatMessageArgs(FileSourceName.Text(), file_.Name().Text());
    return out;
}
