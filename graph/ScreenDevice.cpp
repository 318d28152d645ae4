/*
 * Connects the registered screen device to the screen window at start-up and passes "set mode" to
 * it.
 */
#include "graph/ScreenDevice.h"

#include "graph/devices/GraphicsDevice.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

namespace {
const Keyword ModeKeyword("mode", "Library Set Commands");
const GeneralMessage NoScreenText("SET MODE ignored... No screen device available");
} // namespace

void ScreenProcessor::Initialise(int, char **) {
    // A device already on the window is kept.
    if (screen_.Available() && !screen_.Device())
        screen_.SetDevice(screen_.ScreenDeviceOf());
}

int ScreenProcessor::SetCommand(Command &command, InputStack &, Console &console) {
    static const Message *const words[] = {&ModeKeyword, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(words, &which))
        return code;
    // Without a device the rest of the line stays unread; the user gets a warning and the command
    // still succeeds.
    if (GraphicsDevice *device = screen_.ScreenDeviceOf())
        device->ParseKeywords(command, console, nullptr);
    else
        console.WriteWarningLine(NoScreenText.Text());
    return ReadOk;
}
