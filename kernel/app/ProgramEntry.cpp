/*
 * Drives the application from command line to process exit. The words go into a fixed array first,
 * then the application's stages run in order inside one try block. An exception that escapes a
 * stage skips the remaining ones and ends in a message box and an exit with 1.
 */
#include "kernel/app/ProgramEntry.h"

#include "kernel/app/Application.h"
#include "kernel/app/Kernel.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

#include <cstdlib>

namespace {

const GeneralMessage TooManyWordsText("Only the first 20 command-line words are used");
const GeneralMessage FatalErrorCaption("Fatal Error");
const GeneralMessage UnknownText("Unknown");

// Slot 0 plus 20 words.
constexpr int ArgumentSlots = 21;
constexpr unsigned FatalBoxFlags = 0x2010;

// Entry 0 stays null (the program's own name is no argument); the words follow.
int SplitArguments(int argc, char **argv, char **arguments) {
    int count = 1;
    for (int i = 1; i < argc && count < ArgumentSlots; ++i)
        arguments[count++] = argv[i];
    return count;
}

[[noreturn]] void Fatal(Application &application, const char *text) {
    application.MessageBox(text, FatalErrorCaption.Text(), FatalBoxFlags);
    // The kernel, when there is one, gets the first chance to end the program; the call below
    // covers the case without it.
    if (Kernel *kernel = Kernel::Instance())
        kernel->Exit(1);
    ShutdownAndExit(1);
}

} // namespace

void ProgramEntry(int argc, char **argv) {
    Application *application = Application::Instance();
    if (!application)
        std::exit(-1);
    char *arguments[ArgumentSlots] = {};
    const int count = SplitArguments(argc, argv, arguments);
    // argc includes the program's name: 21 means exactly 20 words and no warning, 22 drops the
    // last word.
    if (argc > ArgumentSlots && Console::Instance())
        Console::Instance()->WriteWarningLine(TooManyWordsText.Text());
    try {
        application->Initialise(count, arguments);
        application->StartAutomation();
        application->Run(count, arguments);
        application->StopAutomation();
    } catch (const TVRExcept &) {
        Fatal(*application, LastErrorText());
    } catch (...) {
        Fatal(*application, UnknownText.Text());
    }
    ShutdownAndExit(0);
}
