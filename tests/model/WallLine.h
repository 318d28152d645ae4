#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "model/walls/WallCommand.h"
#include "model/walls/WallList.h"
#include "model/walls/faceted/FlatWall.h"
#include "tests/kernel/FakeTerminal.h"

#include <string>

// Runs the words after "wall" as a WALL command; answers the wall with the id, a flat wall unless
// the type is given.
template <class T = FlatWall> T &WallLine(const std::string &words, int32_t id = 1) {
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    input.SetEcho(false);
    Command command(&input);
    terminal.lines.push_back("wall " + words);
    command.ReadLine(String(">"));
    command.Skip();
    WallCommand(command);
    return static_cast<T &>(*FindWall(id));
}
