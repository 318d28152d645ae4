/*
 * Keeps the main frame's outer rectangle and show state under the user's registry key between
 * runs. Reading and saving both go through CreateKeys, so either one makes the key path when it is
 * missing. The five numbers are stored as decimal text, and a read takes all of them or none: one
 * bad value gives the all-zero placement, which the frame's creation treats as unusable. Saving
 * throws on failure, and the warning form turns that into a console line.
 */
#include "gui/frames/FramePlacement.h"

#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "platform/registry/RegistryStore.h"

#include <charconv>
#include <string>

namespace {

constexpr const char *Module = "gui/Guifm3";

// Creates Software, Software\Tavrin and the program's key; answers the last and whether it is new.
std::string CreateKeys(RegistryStore &store, bool *created) {
    // Ordered from parent to child, so that each key's parent exists by the time the key is made.
    const std::string keys[] = {"Software", "Software\\Tavrin",
                                std::string("Software\\Tavrin\\") + ProgramKey()};
    for (const std::string &key : keys)
        if (!store.CreateKey(key, created))
            throw WinExcept(store.LastError(), __LINE__, Module);
    return keys[2];
}

bool ReadDword(const RegistryStore &store, const std::string &key, const char *name, std::int32_t &out) {
    std::string text;
    if (!store.ReadValue(key, name, text))
        return false;
    // Parsed in 64 bits so that 3000000000 is read whole and then refused by the range test. The
    // end test refuses text such as "12a"; out stays untouched on failure.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = std::int32_t(value);
    return true;
}

void WriteDword(RegistryStore &store, const std::string &key, const char *name, std::int32_t value) {
    if (!store.WriteValue(key, name, std::to_string(value)))
        throw WinExcept(store.LastError(), __LINE__, Module);
}

} // namespace

FramePlacement ReadFramePlacement() {
    RegistryStore &store = RegistryStore::User();
    bool created = false;
    const std::string key = CreateKeys(store, &created);
    if (created)
        return {};
    FramePlacement placement;
    // The initial 5 never decides anything: show is compared only after "Max" has been read into
    // it.
    std::int32_t show = 5;
    if (!ReadDword(store, key, "X1", placement.left) || !ReadDword(store, key, "Y1", placement.top) ||
        !ReadDword(store, key, "X2", placement.right) || !ReadDword(store, key, "Y2", placement.bottom) ||
        !ReadDword(store, key, "Max", show) || show == ui::SW_SHOWMAXIMIZED)
        return {};
    return placement;
}

void SaveFramePlacement() {
    ui::Desktop *desktop = Layer();
    const ui::WindowId frame = MainFrameWindow();
    if (!frame || !desktop)
        return;
    gdi::Rect rect;
    ui::Placement placement;
    if (!desktop->GetWindowRect(frame, rect) || !desktop->GetPlacement(frame, placement))
        throw WinExcept(desktop->LastError(), __LINE__, Module);
    RegistryStore &store = RegistryStore::User();
    const std::string key = CreateKeys(store, nullptr);
    // A minimised window's rectangle does not say where it will be restored, so the values of an
    // earlier save stay.
    if (placement.show == ui::ShowMinimised)
        return;
    WriteDword(store, key, "X1", rect.left);
    WriteDword(store, key, "Y1", rect.top);
    WriteDword(store, key, "X2", rect.right);
    WriteDword(store, key, "Y2", rect.bottom);
    // When this is SW_SHOWMAXIMIZED, the next read answers all zero and the frame opens maximised.
    WriteDword(store, key, "Max", placement.show);
}

void SaveFramePlacementOrWarn(Console *console) {
    try {
        SaveFramePlacement();
    } catch (const WinExcept &) {
        // Without a console the failure is dropped; exceptions other than WinExcept still reach
        // the caller.
        if (console)
            console->WriteWarningLine(LastErrorText());
    }
}
