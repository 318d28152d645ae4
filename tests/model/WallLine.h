#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "model/walls/FlatWall.h"
#include "model/walls/WallCommand.h"
#include "model/walls/WallList.h"
#include "tests/kernel/FakeTerminal.h"

#include <string>

// Runs the words after "wall" as a WALL command; answers the flat wall with the id.
inline FlatWall &WallLine(const std::string &words, int32_t id = 1) {
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    input.SetEcho(false);
    Command command(&input);
    terminal.lines.push_back("wall " + words);
    command.ReadLine(String(">"));
    command.Skip();
    WallCommand(command);
    return static_cast<FlatWall &>(*FindWall(id));
}
