#pragma once

class Command;
class Console;

// "property", "initialize" and "change": keyword groups for balls and contacts inside an optional
// range, one group per pass, so that a line may mix them in any order.
void PropertyCommand(Command &command, Console &console);
