/*
 * Routes a save through a temporary file: the constructor opens it, the caller fills the stream,
 * and Commit closes it and renames it over the target. A non-empty temporary_ means a file is
 * still waiting for that rename, and the destructor then removes it; an append leaves the name
 * empty.
 */
#include "kernel/file/SaveTarget.h"

#include "kernel/file/OpenOutputWithPrompt.h"
#include "kernel/system/Paths.h"
#include "platform/sys/SysPath.h"

SaveTarget::SaveTarget(const String &name, std::uint32_t mode, Console &console, bool interactive)
    : target_(name, File::ModeWrite | File::ModeBinary | static_cast<std::int32_t>(mode)), console_(console),
      stream_(&console) {
    existed_ = SettleExistingOutput(target_, &console, interactive);
    if (existed_ && (target_.Mode() & File::ModeKeepExisting))
        throw File::OpenExcept(target_);
    if (target_.IsAppend()) {
        stream_.SetName(name);
        stream_.SetMode(target_.Mode());
        if (!stream_.TryOpen())
            throw File::OpenExcept(target_);
        return;
    }
    String directory, file;
    SplitPath(NativePath(name), &directory, &file);
    // Made in the target's own directory, since a rename cannot cross file systems; "run.sav" gets
    // the prefix ".run.sav.".
    temporary_ =
        SysMakeTempFile(directory.IsEmpty() ? "." : directory.Text(), "." + std::string(file.Text()) + ".");
    if (temporary_.empty())
        throw File::OpenExcept(target_);
    stream_.SetName(temporary_.c_str());
    stream_.SetMode(File::ModeWrite | File::ModeBinary | File::ModeTruncate);
    if (!stream_.TryOpen())
        throw File::OpenExcept(target_);
}

SaveTarget::~SaveTarget() {
    if (temporary_.empty())
        return;
    try {
        stream_.Close();
    } catch (const TVRExcept &) {
        // The temporary file goes in any case.
    }
    SysRemoveFile(temporary_);
}

void SaveTarget::WriteFailed() const { throw File::WriteExcept(target_); }

void SaveTarget::Commit() {
    // Closed before the rename, so that an exception from Close leaves the old file in place.
    stream_.Close();
    if (!temporary_.empty()) {
        SysSetNewFilePermissions(temporary_);
        if (!SysRenameFile(temporary_, NativePath(target_.Name()).Text()))
            WriteFailed();
        temporary_.clear();
    }
    if (existed_)
        ReportExistingOutput(target_, &console_);
}
