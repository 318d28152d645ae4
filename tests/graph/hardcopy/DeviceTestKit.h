#pragma once

#include "graph/devices/GraphicsDevice.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/file/File.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What a hardcopy device test needs around the device: a scratch folder, a console on a recording
// terminal, a command line to read device keywords from and the hardcopy output file.
class DeviceTestKit : public ::testing::Test {
protected:
    DeviceTestKit() : console(&terminal), input(&console), command(&input) {
        input.SetEcho(false);
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
    }

    // Reads the line as the rest of a "set plot" command and hands it to the device.
    void Keywords(GraphicsDevice &device, const char *line) {
        terminal.lines.emplace_back(line);
        ASSERT_FALSE(command.ReadLine(String("P>")));
        device.ParseKeywords(command, console, nullptr);
    }

    void SetOutput(const std::string &name, std::int32_t mode = File::ModeWrite) {
        output.SetName(String(name.c_str()));
        output.SetMode(mode);
    }

    std::vector<std::string> ListLines(GraphicsDevice &device) {
        terminal.output.clear();
        device.List(console);
        console.flush();
        std::vector<std::string> lines;
        std::string rest = terminal.output;
        for (std::size_t end; (end = rest.find('\n')) != std::string::npos; rest.erase(0, end + 1))
            lines.push_back(rest.substr(0, end));
        return lines;
    }

    ScratchDirectory dir;
    RecordingTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    File output;
};
