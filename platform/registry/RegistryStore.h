#pragma once

#include <string>

// The registry's keys and values kept as text files. A key path such as "Software\Tavrin\GRN3D310"
// names the file <root>/Software/Tavrin/GRN3D310; each line of that file is "name=value".
// The machine's store (/etc/tavrin) is read-only; the user's ($XDG_CONFIG_HOME/tavrin, else
// ~/.config/tavrin) belongs to the user. Reading never creates a key. A key that the program
// writes is a folder: its values live in the file ".values" inside, its sub-keys beside them.
class RegistryStore {
public:
    explicit RegistryStore(std::string root);

    // The machine's keys (HKEY_LOCAL_MACHINE) and the user's keys (HKEY_CURRENT_USER).
    static RegistryStore &Machine();
    static RegistryStore &User();

    const std::string &Root() const { return root; }
    void SetRoot(const std::string &newRoot) { root = newRoot; }

    bool KeyExists(const std::string &keyPath) const;
    // False when the key or the value is missing.
    bool ReadValue(const std::string &keyPath, const std::string &valueName, std::string &value) const;

    // Creates the key and the keys above it; a non-empty default value replaces its values.
    bool WriteKey(const std::string &keyPath, const std::string &defaultValue);
    // Removes the key with all its sub-keys; false when something stayed.
    bool DeleteTree(const std::string &keyPath);
    // Opens the key, or makes it (a file; a key above it becomes a folder keeping its values) and
    // says so in created. False, with LastError set, when it cannot be made.
    bool CreateKey(const std::string &keyPath, bool *created);
    // Sets one value of an existing key: its file is rewritten whole through a temporary file and a
    // rename. False, with LastError set, when that fails.
    bool WriteValue(const std::string &keyPath, const std::string &valueName, const std::string &value);
    // The system error code of the last failure.
    int LastError() const { return lastError; }

private:
    std::string KeyPath(const std::string &keyPath) const;
    std::string KeyFile(const std::string &keyPath) const;

    std::string root;
    int lastError = 0;
};
