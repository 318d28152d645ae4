#pragma once

#include "kernel/console/Terminal.h"
#include "platform/automation/AutomationConnection.h"

#include <memory>
#include <string>

class AutomationServer;

// The console's terminal in automation-server mode: output goes to the attached client's callback,
// input lines come from the client's submitted commands. Between clients the output goes to the
// terminal it replaced, which is never read: keys and questions get no answer, and the next line
// waits for the next client. The replaced terminal comes back only when the server stops.
class ComTerminal : public Terminal {
public:
    explicit ComTerminal(AutomationServer &server) : server(server) {}

    void Write(const char *text) override;
    int GetKey() override;
    bool KeyPressed(int key) override;
    String ReadLine(const String &prompt, const String &initial, int maxWidth, int *status) override;
    String Name() override;
    void WriteError(const char *text) override;
    void WriteWarning(const char *text) override;
    void WriteNotice(const char *text) override;
    int AskFileExists(const char *fileName, bool noAppend) override;
    void Progress(std::uint8_t percent, std::uint8_t kind, const char *text) override;
    int MessageBox(const char *text, const char *caption, unsigned style) override;

private:
    // The line to the callback; false when none is attached.
    bool SendLine(WireOp op, const char *lead, const char *text);
    std::shared_ptr<AutomationConnection> Callback();
    Terminal &Previous();

    AutomationServer &server;
};
