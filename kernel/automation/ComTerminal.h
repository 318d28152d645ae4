#pragma once

#include "kernel/console/Terminal.h"
#include "platform/automation/AutomationConnection.h"

#include <memory>
#include <string>

class AutomationServer;

// The console's terminal while an automation client is attached: output goes to the client's
// callback, input lines come from the client's submitted commands. Once the client is gone it
// passes everything on to the terminal it replaced, and gives that one back at its next read.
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
