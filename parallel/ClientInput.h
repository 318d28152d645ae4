#pragma once

#include "kernel/console/InputSource.h"

// The bottom source of a client while its group is active: every line comes from the master.
// While it waits it serves the master's remote calls and turns the spinner; ESC makes the line
// "quit". A client whose master is gone ends the group and the program with a failure.
class ClientInput : public InputSource {
public:
    static constexpr const char *SourceName = "Parallel communications";
    // How long each wait for the master lasts before the spinner turns and ESC is tested.
    static constexpr std::uint32_t PollMilliseconds = 100;

    std::uint8_t Kind() override { return ClientKind; }
    String ReadLine(String &line, const String &prompt, bool *generated) override;
    String Name(String &out) override;
    InputSource *Clone() override { return new ClientInput; }
};
