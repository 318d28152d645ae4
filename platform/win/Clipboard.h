#pragma once

#include <cstdint>
#include <vector>

namespace win {

// Where the clipboard steps of a picture go: the window layer installs the live clipboard, tests
// a recorder. Each step answers 0 for success or an error code.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual std::int32_t Open() = 0;
    virtual std::int32_t Empty() = 0;
    // The bytes of an enhanced metafile.
    virtual std::int32_t SetEnhMetafile(const std::vector<std::uint8_t> &metafile) = 0;
    virtual std::int32_t Close() = 0;
};

namespace Clipboard {

// Access denied: the answer of Open while no backend is installed.
constexpr std::int32_t NoClipboard = 5;

inline ClipboardBackend *&Installed() {
    static ClipboardBackend *backend = nullptr;
    return backend;
}

// Installs a backend (none removes it) and answers the previous one.
inline ClipboardBackend *Install(ClipboardBackend *backend) {
    ClipboardBackend *previous = Installed();
    Installed() = backend;
    return previous;
}

inline std::int32_t Open() { return Installed() ? Installed()->Open() : NoClipboard; }
inline std::int32_t Empty() { return Installed() ? Installed()->Empty() : NoClipboard; }
inline std::int32_t SetEnhMetafile(const std::vector<std::uint8_t> &metafile) {
    return Installed() ? Installed()->SetEnhMetafile(metafile) : NoClipboard;
}
inline std::int32_t Close() { return Installed() ? Installed()->Close() : 0; }

} // namespace Clipboard
} // namespace win
