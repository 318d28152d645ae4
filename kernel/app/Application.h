#pragma once

#include <cstdint>

class Console;
class String;

// The application object: owns the program's life (initialise, automation start, run,
// automation stop, shut-down) and walks the module registry.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // The last application constructed.
    static Application *Instance();

    // Initialise of every module in registration order.
    virtual void Initialise(int argc, char **argv);
    virtual void StartAutomation() = 0;
    virtual void StopAutomation() = 0;
    virtual int RegisterServer(Console *console) = 0;
    virtual int UnregisterServer(Console *console) = 0;
    virtual int MessageBox(const char *text, const char *caption, unsigned flags) = 0;
    virtual void Run(int argc, char **argv) = 0;
    virtual void NewModel();
    virtual const char *UserExeName();
    // Raises "Wrong User EXE file name" unless the path's file name holds UserExeName.
    virtual void CheckUserExeName(const String &path);

    // Reset of every module in registration order.
    void ResetModules();
    // Run after every reset of the modules; the graphics room empties its history-plot objects
    // there (set at assembly, since the kernel cannot reach that room).
    static void SetAfterResetHook(void (*hook)());

protected:
    void *factory_ = nullptr;
    std::uint8_t automationMode_ = 0;
    std::uint32_t registrationCookie_ = 0;
};

// Shuts every module down and ends the process. With code 0 the first non-zero Shutdown answer
// becomes the exit code.
[[noreturn]] void ShutdownAndExit(int code);

// True once ShutdownAndExit has started.
bool Exiting();
