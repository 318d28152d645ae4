/*
 * Takes the registered modules through their life: initialise, reset for a new model, and shut
 * down at the end of the process. It also keeps the current application object, the hook that
 * follows each reset, and the flag that tells other code the process is ending.
 */
#include "kernel/app/Application.h"

#include "kernel/app/UserCode.h"
#include "kernel/commands/ModuleRegistry.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/MpiMode.h"
#include "kernel/system/ModelMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {
Application *instance = nullptr;
bool exiting = false;
void (*afterResetHook)() = nullptr;
const ErrorMessage WrongUserExeText("Wrong User EXE file name");
} // namespace

Application::Application() { instance = this; }

Application::~Application() {
    // An older application that is destroyed must not clear the pointer to a newer one.
    if (instance == this)
        instance = nullptr;
}

Application *Application::Instance() { return instance; }

void Application::Initialise(int argc, char **argv) {
    ModuleRegistry &modules = ModuleRegistry::Instance();
    for (std::uint32_t i = 0; i < modules.Count(); ++i)
        modules.At(i)->Initialise(argc, argv);
}

void Application::NewModel() { ResetModules(); }

// With this null answer CheckUserExeName throws for every path; a derived class has to name its
// file.
const char *Application::UserExeName() { return nullptr; }

// The path "bin/tool.exe" is compared as "TOOL.EXE", so UserExeName must answer in capitals to
// match. A part of the name is enough.
void Application::CheckUserExeName(const String &path) {
    int start = 0;
    for (int i = 0; i < path.Length(); ++i)
        if (path[i] == '\\' || path[i] == '/')
            start = i + 1;
    String name = path.Substr(start, path.Length() - start);
    for (int i = 0; i < name.Length(); ++i)
        if (name[i] >= 'a' && name[i] <= 'z')
            name.SetAt(i, static_cast<char>(name[i] - 'a' + 'A'));
    const char *wanted = UserExeName();
    if (!wanted || !std::strstr(name.Text(), wanted))
        throw TVRExcept(WrongUserExeText.Text());
}

void Application::SetAfterResetHook(void (*hook)()) { afterResetHook = hook; }

void Application::ResetModules() {
    // The model's objects go with the heap as a whole: their frees are ignored meanwhile.
    ModelMemory::BeginRelease();
    ModuleRegistry &modules = ModuleRegistry::Instance();
    for (std::uint32_t i = 0; i < modules.Count(); ++i)
        modules.At(i)->Reset();
    if (afterResetHook)
        afterResetHook();
    // User code goes after the modules and the hook, and the heap is reset last, because the steps
    // before it may still touch objects that live there.
    UserCode::DeleteAll();
    ModelMemory::Reset();
}

bool Exiting() { return exiting; }

void ShutdownAndExit(int code) {
    // Set before the first Shutdown, so that whatever the modules call can already see it.
    exiting = true;
    ModuleRegistry &modules = ModuleRegistry::Instance();
    for (std::uint32_t i = 0; i < modules.Count(); ++i) {
        const int answer = modules.At(i)->Shutdown();
        // With code 0, the answers 0, 2 and 5 end in exit code 2; the later modules are still shut
        // down.
        if (code == 0 && answer != 0)
            code = answer;
    }
    std::cout.flush();
    std::fflush(nullptr);
    MpiShutdown(code);
    std::exit(code);
}
