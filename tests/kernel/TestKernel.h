#pragma once

#include "kernel/app/Kernel.h"
#include "kernel/console/InputSource.h"
#include "kernel/core/String.h"

#include <deque>
#include <string>

// Lines handed out one by one; it holds at end, so the command loop ends with it.
class ScriptSource : public InputSource {
public:
    explicit ScriptSource(std::deque<std::string> lines) : lines_(std::move(lines)) {}
    std::uint8_t Kind() override { return DurvBlockKind; }
    String ReadLine(String &line, const String &, bool *generated) override {
        *generated = true;
        line = lines_.empty() ? String() : String(lines_.front().c_str());
        if (!lines_.empty())
            lines_.pop_front();
        return line;
    }
    bool HoldsAtEnd() override { return true; }
    InputSource *Clone() override { return new ScriptSource({}); }

private:
    std::deque<std::string> lines_;
};

// A kernel without automation or servers.
class TestKernel : public Kernel {
public:
    using Kernel::Kernel;
    void StartAutomation() override {}
    void StopAutomation() override {}
    int RegisterServer(Console *) override { return 0; }
    int UnregisterServer(Console *) override { return 0; }
};
