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
#include "tests/kernel/MemoryStream.h"

// A connection whose bytes come back to the sender.
class LoopbackLink : public ProcessLink {
public:
    void Send(const void *bytes, std::uint32_t count) override {
        const auto *p = static_cast<const std::uint8_t *>(bytes);
        pending.insert(pending.end(), p, p + count);
    }
    void Flush() override {}
    std::uint32_t Receive(void *bytes, std::uint32_t count, std::uint32_t) override {
        if (pending.size() < count)
            return 0;
        std::copy_n(pending.begin(), count, static_cast<std::uint8_t *>(bytes));
        pending.erase(pending.begin(), pending.begin() + count);
        return count;
    }
    bool Active() const override { return true; }
    void Close() override {}

    std::deque<std::uint8_t> pending;
};

// The process channel of an active master whose clients are loopbacks: what goes to process p is
// what is received from p.
class LoopbackChannel {
public:
    struct Packet {
        std::int32_t type;
        std::vector<std::uint8_t> data;
    };

    explicit LoopbackChannel(std::int32_t count = 5) {
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.SetNumber(0);
        channel.SetCount(count);
        channel.OpenEntries(count);
        for (std::int32_t p = 1; p < count; ++p) {
            auto link = std::make_unique<LoopbackLink>();
            links[p] = link.get();
            channel.SetLink(p, std::move(link));
        }
        channel.SetActive(true);
    }
    ~LoopbackChannel() {
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.CloseEntries();
        channel.SetActive(false);
        channel.SetNumber(-1);
        channel.SetCount(0);
    }

    // The packets waiting from the process, left in place.
    std::vector<Packet> Packets(std::int32_t process) {
        const std::deque<std::uint8_t> &bytes = links.at(process)->pending;
        const auto word = [&bytes](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= std::uint32_t(bytes[at + std::size_t(i)]) << (8 * i);
            return std::int32_t(v);
        };
        std::vector<Packet> packets;
        for (std::size_t at = 0; at + 12 <= bytes.size();) {
            const std::size_t length = std::size_t(word(at));
            const auto start = bytes.begin() + std::ptrdiff_t(at + 12);
            packets.push_back(
                {word(at + 4), std::vector<std::uint8_t>(start, start + std::ptrdiff_t(length))});
            at += 12 + length;
        }
        return packets;
    }
    std::size_t Pending(std::int32_t process) { return Packets(process).size(); }

    std::map<std::int32_t, LoopbackLink *> links;
};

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
