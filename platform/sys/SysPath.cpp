/*
 * Answers path and file questions through std::filesystem and plain POSIX calls, and reports
 * failure by an empty string or false. The queries built on stat follow symbolic links, so a link
 * is judged by its target.
 */
#include "platform/sys/SysPath.h"

#include "platform/sys/SysEnvironment.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

std::string SysCurrentDirectory() {
    std::error_code error;
    fs::path path = fs::current_path(error);
    return error ? std::string() : path.string();
}

bool SysChangeDirectory(const std::string &path) { return !path.empty() && chdir(path.c_str()) == 0; }

std::string SysFullPath(const std::string &name) {
    if (name.empty())
        return SysCurrentDirectory();
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(name, error), error);
    // Resolving links can fail, for example on a loop of links; the fallback only folds "." and
    // ".." in the text and leaves links as they are.
    if (error)
        full = fs::absolute(name, error).lexically_normal();
    return full.string();
}

bool SysPathExists(const std::string &path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0;
}

namespace {

bool SameIgnoringCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF and char may be signed,
               // so each byte passes through unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsRegularFile(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string SysFindFileIgnoringCase(const std::string &directory, const std::string &name) {
    if (IsRegularFile(directory + name))
        return directory + name;
    std::error_code error;
    std::string first;
    // Directory order is unspecified, so the scan keeps the smallest match: asked for data.txt
    // with Data.txt and DATA.TXT present, it picks DATA.TXT, since 'A' sorts before 'a'.
    for (fs::directory_iterator it(directory.empty() ? "." : directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (SameIgnoringCase(candidate, name) && (first.empty() || candidate < first) &&
            IsRegularFile(directory + candidate))
            first = candidate;
    }
    return first.empty() ? first : directory + first;
}

bool SysIsDirectory(const std::string &path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool SysFileSize(const std::string &path, uint64_t &size) {
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return false;
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

bool SysDiskFree(const std::string &path, uint64_t &bytes) {
    struct statvfs info;
    if (statvfs(path.empty() ? "." : path.c_str(), &info) != 0)
        return false;
    // f_bavail leaves out blocks reserved for root and counts in units of f_frsize: 1000 blocks of
    // 4096 give 4096000 bytes.
    bytes = static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
    return true;
}

std::string SysTempDirectory() {
    std::string directory = SysGetEnv("TMPDIR");
    if (directory.empty())
        directory = "/tmp";
    // The size test keeps a lone "/" from becoming empty.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    return directory;
}

std::string SysMakeTempFile(const std::string &directory, const std::string &prefix) {
    std::string pattern = directory + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemp writes the chosen name over the six X characters, hence the writable, terminated
    // buffer. It creates the file in the same step, so no other process can take the name in
    // between.
    int fd = mkstemp(buffer.data());
    if (fd < 0)
        return {};
    close(fd);
    return buffer.data();
}

bool SysRemoveFile(const std::string &path) { return ::unlink(path.c_str()) == 0; }

bool SysRenameFile(const std::string &from, const std::string &to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SysSetNewFilePermissions(const std::string &path) {
    // The umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // file gets 0644, where mkstemp had made it 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::chmod(path.c_str(), 0666 & ~mask) == 0;
}

std::string SysErrorText(int code) {
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be the buffer.
    return strerror_r(code, buffer, sizeof buffer);
}
