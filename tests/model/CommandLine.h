#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "tests/kernel/FakeTerminal.h"

// A command read from a line as the console reads it, with its readers ready.
struct CommandLine {
    explicit CommandLine(const char *line) {
        input.SetEcho(false);
        terminal.lines.emplace_back(line);
        command.ReadLine(String(">"));
    }

    FakeTerminal terminal;
    Console console{&terminal};
    InputStack input{&console};
    Command command{&input};
};
