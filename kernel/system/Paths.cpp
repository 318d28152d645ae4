/*
 * Brings path names into slash form and hands them to the Sys functions, which do the file system
 * work. NativePath also expands environment references first, so a backslash that comes out of a
 * variable is turned as well. The splitting and pattern functions work on the text alone and do
 * not ask whether a file exists.
 */
#include "kernel/system/Paths.h"

#include "kernel/core/TVRExcept.h"
#include "kernel/system/Environment.h"
#include "platform/sys/SysPath.h"

#include <cctype>
#include <cerrno>
#include <string>

namespace {
constexpr std::int32_t SetDirectoryLine = 223;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
} // namespace

String SlashPath(const String &path) {
    String out(path);
    for (int i = 0; i < out.Length(); ++i)
        if (out[i] == '\\')
            out.SetAt(i, '/');
    return out;
}

String CurrentDirectory() {
    String directory(SysCurrentDirectory().c_str());
    // An empty answer stays empty, since a slash added to it would name the root directory. The
    // root itself, already "/", gets no second one.
    if (!directory.IsEmpty() && directory[directory.Length() - 1] != '/')
        directory.Append('/');
    return directory;
}

bool SetCurrentDirectory(const String &path) {
    if (!SysChangeDirectory(SlashPath(path).Text()))
        throw WinExcept(errno, SetDirectoryLine, "kernel/system");
    return true;
}

void SplitPath(const String &path, String *directory, String *name) {
    // For "a/b.txt" last stops at 1, giving "a/" and "b.txt". Without a separator it ends at -1:
    // the directory is empty and the name is the whole path.
    int last = path.Length() - 1;
    while (last >= 0 && !IsSeparator(path[last]))
        --last;
    if (directory)
        *directory = path.Substr(0, last + 1);
    if (name)
        *name = path.Substr(last + 1, path.Length() - last - 1);
}

String JoinPath(const String &directory, const String &name) { return directory + name; }

String NativePath(const String &name) { return SlashPath(ExpandEnvironment(name)); }

String FindFileIgnoringCase(const String &directory, const String &name) {
    return String(SysFindFileIgnoringCase(NativePath(directory).Text(), name.Text()).c_str());
}

String PatternIgnoringCase(const String &pattern) {
    std::string folded;
    bool inBrackets = false;
    for (const char *c = pattern.Text(); *c; ++c) {
        const unsigned char letter = static_cast<unsigned char>(*c);
        // Letters inside brackets are copied as they stand, because wrapping them would put one
        // bracket expression inside another.
        if (inBrackets)
            inBrackets = *c != ']';
        else if (*c == '[')
            inBrackets = true;
        else if (std::isalpha(letter)) {
            folded += {'[', char(std::tolower(letter)), char(std::toupper(letter)), ']'};
            continue;
        }
        folded += *c;
    }
    return String(folded.c_str());
}

String FullPathName(const String &name) { return String(SysFullPath(SlashPath(name).Text()).c_str()); }

bool IsReservedDeviceName(const String &path) {
    static const char *const devices[] = {"lpt1", "lpt2", "lpt3", "lpt4", "com1",
                                          "com2", "com3", "com4", "prn",  "con"};
    String name;
    // Only the last part of the path counts, and it must match whole: "x/CON:" is reserved,
    // "con.txt" is not.
    SplitPath(path, nullptr, &name);
    name.ToLower();
    if (!name.IsEmpty() && name[name.Length() - 1] == ':')
        name.Resize(name.Length() - 1);
    for (const char *device : devices)
        if (name.Compare(device) == 0)
            return true;
    return false;
}

bool DiskFreeBytes(const String &path, std::uint64_t &bytes) {
    return SysDiskFree(path.IsEmpty() ? "." : SlashPath(path).Text(), bytes);
}

std::uint32_t DiskFreeSpace(const String &path) {
    std::uint64_t bytes = 0;
    if (!DiskFreeBytes(path, bytes))
        return 0xFFFFFFFFu;
    // With 5 GiB free the answer is also 0xFFFFFFFF, so a caller that must tell this from a failed
    // query needs DiskFreeBytes.
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}
