/*
 * Maps registry keys to paths below a root folder and their values to lines of text. KeyPath turns
 * a key into a path, and KeyFile then picks the file holding its values, which depends on whether
 * the key is a plain file or a folder. CreateKey makes plain files and has MakeFolder convert the
 * keys above them when needed, while WriteKey makes folders from the start. Reads and writes go to
 * the disk each time, with nothing cached.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/sys/SysEnvironment.h"
#include "platform/sys/SysPath.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const char *const ValuesFile = ".values";

// A key held as a file becomes a folder keeping its values, so that sub-keys can go into it.
bool MakeFolder(const std::string &path, std::error_code &error) {
    if (std::filesystem::is_directory(path, error))
        return true;
    if (!std::filesystem::exists(path, error))
        return std::filesystem::create_directory(path, error);
    // An empty file has no values to keep, so it is simply replaced by a folder.
    if (std::filesystem::is_empty(path, error))
        return std::filesystem::remove(path, error) && std::filesystem::create_directory(path, error);
    // A file and a folder cannot share a name, so the file steps aside first: "A" becomes
    // "A.folder~", folder "A" is made, and the file ends up as "A/.values".
    const std::string moved = path + ".folder~";
    std::filesystem::rename(path, moved, error);
    if (error || !std::filesystem::create_directory(path, error))
        return false;
    std::filesystem::rename(moved, path + "/" + ValuesFile, error);
    return !error;
}

} // namespace

RegistryStore::RegistryStore(std::string root) : root(std::move(root)) {}

RegistryStore &RegistryStore::Machine() {
    static RegistryStore store("/etc/tavrin");
    return store;
}

RegistryStore &RegistryStore::User() {
    // The lambda runs once, on the first call, so later changes to the environment do not move the
    // store.
    static RegistryStore store([] {
        std::string base = SysGetEnv("XDG_CONFIG_HOME");
        if (base.empty())
            base = SysGetEnv("HOME") + "/.config";
        return base + "/tavrin";
    }());
    return store;
}

std::string RegistryStore::KeyPath(const std::string &keyPath) const {
    std::string relative = keyPath;
    for (char &c : relative)
        if (c == '\\')
            c = '/';
    // Leading separators are dropped, so "\Software\Tavrin" and "Software\Tavrin" name the same
    // path. A key of separators alone gives the root itself.
    size_t first = relative.find_first_not_of('/');
    return root + "/" + (first == std::string::npos ? std::string() : relative.substr(first));
}

// A key that does not exist yet is treated as a plain file.
std::string RegistryStore::KeyFile(const std::string &keyPath) const {
    const std::string path = KeyPath(keyPath);
    std::error_code error;
    return std::filesystem::is_directory(path, error) ? path + "/" + ValuesFile : path;
}

bool RegistryStore::KeyExists(const std::string &keyPath) const { return SysPathExists(KeyPath(keyPath)); }

bool RegistryStore::WriteKey(const std::string &keyPath, const std::string &defaultValue) {
    const std::string path = KeyPath(keyPath);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Also catches a key already held as a plain file, which this method does not convert.
    if (!std::filesystem::is_directory(path, error))
        return false;
    // Without a default value the values already in the folder stay as they are.
    if (defaultValue.empty())
        return true;
    std::ofstream out(path + "/" + ValuesFile, std::ios::trunc);
    // The default value is the one with an empty name, so its line starts with the equals sign.
    out << '=' << defaultValue << '\n';
    return static_cast<bool>(out);
}

bool RegistryStore::DeleteTree(const std::string &keyPath) {
    // Never the store itself nor anything outside it.
    if (keyPath.find_first_not_of("\\/") == std::string::npos || keyPath.find("..") != std::string::npos)
        return false;
    std::error_code error;
    // Removing a key that does not exist is no error and answers true.
    std::filesystem::remove_all(KeyPath(keyPath), error);
    return !error;
}

bool RegistryStore::ReadValue(const std::string &keyPath, const std::string &valueName,
                              std::string &value) const {
    // A key without a values file fails to open, the loop does not run and the answer is false.
    std::ifstream in(KeyFile(keyPath));
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends would otherwise give values ending in a carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first equals sign splits the line, so a value may contain more of them but a name
        // may not: "Path=a=b" gives "a=b" for "Path".
        size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, valueName) == 0) {
            value = line.substr(equals + 1);
            return true;
        }
    }
    return false;
}

bool RegistryStore::CreateKey(const std::string &keyPath, bool *created) {
    const std::filesystem::path path = KeyPath(keyPath);
    std::error_code error;
    if (created)
        *created = false;
    if (std::filesystem::exists(path, error))
        return true;
    std::filesystem::path folder = std::filesystem::path(root);
    std::filesystem::create_directories(folder, error);
    // Walks the keys above the new one from the root down, as each must be a folder before the
    // next can be made in it.
    const std::filesystem::path relative = std::filesystem::relative(path.parent_path(), folder, error);
    for (const auto &part : relative) {
        // A key directly below the root has "." as its relative parent, so there is nothing to
        // convert.
        if (part == ".")
            continue;
        folder /= part;
        if (!MakeFolder(folder.string(), error)) {
            lastError = error ? error.value() : EIO;
            return false;
        }
    }
    // Opening for writing creates the empty file that stands for a key without values.
    std::ofstream file(path);
    if (!file) {
        lastError = errno ? errno : EIO;
        return false;
    }
    if (created)
        *created = true;
    return true;
}

bool RegistryStore::WriteValue(const std::string &keyPath, const std::string &valueName,
                               const std::string &value) {
    const std::string file = KeyFile(keyPath);
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        std::string line;
        // Every line already holding this name is dropped and the new one goes last. Comparing
        // with the equals sign included keeps "SizeX=1" when "Size" is set.
        while (std::getline(in, line))
            if (line.compare(0, valueName.size() + 1, valueName + "=") != 0)
                lines.push_back(line);
    }
    lines.push_back(valueName + "=" + value);
    const std::string temporary = file + ".new~";
    {
        // The inner block closes the stream before the rename, so the complete file is what takes
        // the old one's place.
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string &line : lines)
            out << line << '\n';
        if (!out.flush()) {
            lastError = errno ? errno : EIO;
            return false;
        }
    }
    // On POSIX the rename replaces the old file in one step, so a reader finds either the old
    // values or the new ones.
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        lastError = errno;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
