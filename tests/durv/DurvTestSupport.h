#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "durv/runtime/DurvError.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"

// A terminal that keeps what the console writes.
class CaptureTerminal : public Terminal {
public:
    void Write(const char *text) override { output += text; }
    int GetKey() override { return 0; }
    bool KeyPressed(int) override { return false; }
    String ReadLine(const String &, const String &, int, int *status) override {
        if (status)
            *status = 0;
        return String();
    }
    String Name() override { return String("Capture"); }
    int MessageBox(const char *, const char *, unsigned) override { return 1; }
    void WriteNotice(const char *text) override { output += std::string("--- ") + text + "\n"; }

    std::string output;
};

// The program's console, input stack and command line, shared by every test of the run.
struct TestProgram {
    static TestProgram &Get() {
        static TestProgram program;
        return program;
    }
    // The command line after reading `text` as the next line.
    Command &Line(const char *text) {
        input.PushText(String(text));
        command.ReadLine(String(""), &input);
        return command;
    }

    CaptureTerminal terminal;
    Console console{&terminal};
    InputStack input{&console};
    Command command{&input};
};

// Points the program console at a capture terminal for the life of a test.
class CapturedConsole {
public:
    CapturedConsole() { previous = TestProgram::Get().console.SetTerminal(&terminal); }
    ~CapturedConsole() { TestProgram::Get().console.SetTerminal(previous); }
    std::string Text() {
        TestProgram::Get().console.flush();
        return terminal.output;
    }

    CaptureTerminal terminal;

private:
    Terminal *previous = nullptr;
};

inline std::string ErrorText() { return LastErrorText(); }

// The error text of the DURV exception the action raises.
template <class F> std::string Raised(F f) {
    try {
        f();
    } catch (const DurvExcept &) {
        return ErrorText();
    }
    return "(nothing raised)";
}
