#pragma once

#include <string>

// The registry's keys and values kept as text files. A key path such as "Software\Tavrin\GRN3D310"
// names the file <root>/Software/Tavrin/GRN3D310; each line of that file is "name=value".
// The machine's store (/etc/tavrin) is read-only; the user's ($XDG_CONFIG_HOME/tavrin, else
// ~/.config/tavrin) belongs to the user. Reading never creates a key.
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

private:
    std::string KeyFile(const std::string &keyPath) const;

    std::string root;
};
