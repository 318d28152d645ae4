#pragma once

#include <cstdint>
#include <string>

// Working directory, path and file-system queries over POSIX and std::filesystem.

// The working directory; empty when the query fails.
std::string SysCurrentDirectory();
// False when the directory cannot be entered; errno then tells why.
bool SysChangeDirectory(const std::string &path);
// Absolute, normalised path of a name (relative names against the working directory), with the
// symbolic links of its existing part resolved, so that two spellings of one file give one text.
std::string SysFullPath(const std::string &name);
bool SysPathExists(const std::string &path);
// The path of the regular file in the directory (empty: the working directory; otherwise ending in
// a separator) named exactly so, else of the first in byte order of those whose names differ from
// it only in ASCII letter case; empty when there is none.
std::string SysFindFileIgnoringCase(const std::string &directory, const std::string &name);
bool SysIsDirectory(const std::string &path);
// Size in bytes; false when the file system has no status for the name.
bool SysFileSize(const std::string &path, uint64_t &size);
// Bytes available to the caller on the file system holding the path; false when the query fails.
bool SysDiskFree(const std::string &path, uint64_t &bytes);
// The directory for temporary files: $TMPDIR when set, else /tmp. Ends without a slash.
std::string SysTempDirectory();
// Creates a new, empty file with a unique name that starts with the prefix in the directory, and
// returns its path; empty on failure (errno tells why).
std::string SysMakeTempFile(const std::string &directory, const std::string &prefix);
bool SysRemoveFile(const std::string &path);
// Replaces `to` by `from` in one step (both on one file system); false on failure.
bool SysRenameFile(const std::string &from, const std::string &to);
// Gives the file the permissions a newly created file gets (0666 less the umask).
bool SysSetNewFilePermissions(const std::string &path);
// The text of an errno value.
std::string SysErrorText(int code);
