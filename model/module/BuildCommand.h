#pragma once

class Command;
class Console;

// "build": drives the brick model, keyword after keyword to the end of the line. "pbrick" and
// "multi" make the brick model when there is none; "assembly", "set" and "read" work only on an
// existing one and otherwise take nothing but their keyword.
void BuildCommand(Command &command, Console &console);
