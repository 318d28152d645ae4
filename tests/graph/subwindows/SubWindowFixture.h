#pragma once

#include "graph/subwindows/ViewWindowHost.h"
#include "graph/surface/GraphicsPane.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

// A view as its sub-windows see it, with settable answers.
class FakeViewHost : public ViewWindowHost {
public:
    bool IsColor() override { return color; }
    void MarkChanged() override { ++changes; }
    std::uint32_t DeviceForeground() override { return foreground; }
    String KeyText() override { return String("1"); }

    bool color = true;
    int changes = 0;
    std::uint32_t foreground = 0;
};

// Sub-windows on a recording device, with a console and command lines to parse.
class SubWindowFixture : public ::testing::Test {
protected:
    SubWindowFixture() : console(&terminal), input(&console), command(&input) { input.SetEcho(false); }

    // A new pane of the size inside the root surface, for a sub-window to own.
    GraphicsPane *Pane(std::int32_t width, std::int32_t height) {
        auto *pane = new GraphicsPane(&root);
        pane->SetRect({0, 0, width, height});
        return pane;
    }
    // The line tokenized, positioned after its first `skip` words.
    Command &Line(const char *text, int skip = 0) {
        terminal.lines.emplace_back(text);
        command.ReadLine(String(">"));
        command.SetPosition(skip);
        return command;
    }
    std::string Output() {
        console.flush();
        std::string text = terminal.output;
        terminal.output.clear();
        return text;
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    RecordingDevice device;
    GraphicsWindow root{&device};
    FakeViewHost host;
};
