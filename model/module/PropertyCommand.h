#pragma once

class Command;
class Console;
struct ModelDimension;

// "property", "initialize" and "change": keyword groups for balls and contacts inside an optional
// range, one group per pass, so that a line may mix them in any order. Each group goes to the
// dimension's ball, contact and user-model handlers in turn.
void PropertyCommand(Command &command, Console &console, const ModelDimension &dimension);
