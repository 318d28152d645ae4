/*
 * Settles what happens to an output file that already exists, then opens it and tells the user.
 * The choice is kept as the append or truncate flag in the file's mode, where both the opening and
 * the later notice find it. Settling has to come first, because changing the mode closes an open
 * file.
 */
#include "kernel/file/OpenOutputWithPrompt.h"

#include "kernel/console/Console.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/Paths.h"

namespace {
const GeneralMessage FileExistsText("File already exists!");
const GeneralMessage CanceledText("File operation canceled.              ");
const GeneralMessage AppendedText("Appended to previous file           ");
const GeneralMessage ErasedText("Previous file has been erased       ");

enum { CancelAnswer = 0, AppendAnswer = 1, OverwriteAnswer = 2 };

// Adds the append or truncate flag for an existing file; cancelling raises a silent ESCInterrupt.
void ChooseExistingMode(File &file, Console *console, bool ask) {
    std::int32_t mode = file.Mode();
    // The caller has already decided; with ModeKeepExisting, TryOpen then refuses the existing
    // file.
    if (mode & (File::ModeKeepExisting | File::ModeAppend | File::ModeTruncate))
        return;
    if (!ask) {
        // Binary output replaces the old file and text is added to it: mode 0x22 becomes 0x32, and
        // 0x02 becomes 0x0A.
        file.SetMode(mode | ((mode & File::ModeBinary) ? File::ModeTruncate : File::ModeAppend));
        return;
    }
    Terminal *terminal = console ? console->GetTerminal() : nullptr;
    // With nobody to ask, the mode stays as it was.
    if (!terminal)
        return;
    switch (terminal->AskFileExists(file.Name().Text(), (mode & File::ModeBinary) != 0)) {
    case AppendAnswer:
        file.SetMode(mode | File::ModeAppend);
        break;
    case OverwriteAnswer:
        file.SetMode(mode | File::ModeTruncate);
        break;
    // Any answer other than append or overwrite cancels. The console is not null here, since the
    // terminal came from it.
    default:
        console->Write("\r");
        console->WriteWarningLine(CanceledText.Text());
        throw ESCInterrupt(false);
    }
}
} // namespace

bool SettleExistingOutput(File &file, Console *console, bool ask) {
    const std::int32_t mode = file.Mode();
    const bool exists = !IsReservedDeviceName(file.Name()) && (mode & File::ModeWrite) &&
                        !(mode & File::ModeTemporary) && file.Exists();
    if (exists) {
        if (console)
            console->WriteWarningLine(FileExistsText.Text());
        ChooseExistingMode(file, console, ask);
    }
    return exists;
}

void ReportExistingOutput(const File &file, Console *console) {
    if (!console)
        return;
    console->Write("\r");
    console->WriteNoticeLine(file.IsAppend() ? AppendedText.Text() : ErasedText.Text());
}

void OpenOutputWithPrompt(File &file, Console *console, bool ask) {
    if (file.IsOpen())
        return;
    // Has to be remembered before opening, since Exists is true for any open file.
    const bool existed = SettleExistingOutput(file, console, ask);
    file.OpenOrThrow();
    if (existed)
        ReportExistingOutput(file, console);
}
