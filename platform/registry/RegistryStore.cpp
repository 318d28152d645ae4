#include "platform/registry/RegistryStore.h"

#include "platform/sys/SysEnvironment.h"
#include "platform/sys/SysPath.h"

#include <filesystem>
#include <fstream>

namespace {

const char *const ValuesFile = ".values";

} // namespace

RegistryStore::RegistryStore(std::string root) : root(std::move(root)) {}

RegistryStore &RegistryStore::Machine() {
    static RegistryStore store("/etc/tavrin");
    return store;
}

RegistryStore &RegistryStore::User() {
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
    size_t first = relative.find_first_not_of('/');
    return root + "/" + (first == std::string::npos ? std::string() : relative.substr(first));
}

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
    if (!std::filesystem::is_directory(path, error))
        return false;
    if (defaultValue.empty())
        return true;
    std::ofstream out(path + "/" + ValuesFile, std::ios::trunc);
    out << '=' << defaultValue << '\n';
    return static_cast<bool>(out);
}

bool RegistryStore::DeleteTree(const std::string &keyPath) {
    // Never the store itself nor anything outside it.
    if (keyPath.find_first_not_of("\\/") == std::string::npos || keyPath.find("..") != std::string::npos)
        return false;
    std::error_code error;
    std::filesystem::remove_all(KeyPath(keyPath), error);
    return !error;
}

bool RegistryStore::ReadValue(const std::string &keyPath, const std::string &valueName,
                              std::string &value) const {
    std::ifstream in(KeyFile(keyPath));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, valueName) == 0) {
            value = line.substr(equals + 1);
            return true;
        }
    }
    return false;
}
