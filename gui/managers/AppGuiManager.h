#pragma once

#include "gui/managers/MdiGuiManager.h"
#include "gui/managers/ProgramRegistries.h"

#include <cstdint>

// The program's GUI manager: with a display it opens the frame and runs the message loops; the
// lines that windows issue wait in its queue for the kernel's next read. Without a display it makes
// nothing, and runs go on as in batch.
class AppGuiManager : public MdiGuiManager {
public:
    using MdiGuiManager::MdiGuiManager;

    void Initialise(int argc, char **argv) override;
    // Also make the frame's caption the main window title.
    void Start() override;
    void Stop() override;
    // The command window in the bottom quarter of the MDI client; its terminal becomes the console's.
    void CreateCommandWindow() override;

    // Flag 1: a line typed in the command window; 0: a line issued by a menu or a dialog.
    void PostCommand(const String &line, std::uint8_t flag);
    // The non-null words joined into one line, posted with flag 0.
    void PostCommandWords(const char *w1, const char *w2 = nullptr, const char *w3 = nullptr,
                          const char *w4 = nullptr, const char *w5 = nullptr, const char *w6 = nullptr,
                          const char *w7 = nullptr, const char *w8 = nullptr, const char *w9 = nullptr);
    bool HasLine() const;
    // The empty line (flag 0) when none waits.
    String PopLine(std::uint8_t *flag);

    // The code of the next key press, which is not dispatched; every other message is.
    std::int32_t WaitKey();
    // Whether a key press of the virtual key (0: any) waits; it stays queued. Pending characters and
    // button presses are dropped, everything else is dispatched, then pending paints are done.
    bool PollKey(std::uint32_t virtualKey);

    std::unique_ptr<WindowRegistry> NewRegistry() override;

private:
    AppWindowRegistry *Lines() const { return static_cast<AppWindowRegistry *>(Registry()); }
};
