#pragma once

class Command;
class Console;
class ModelState;

// One keyword of the model's "set" table at the command's position, with its values. Answers 0 when
// handled, else the keyword match's code (3 for a keyword whose setting is kept elsewhere).
// Notices go to the console.
int SetModelKeyword(Command &command, Console &console, ModelState &state);

// The model's lines of the settings listing.
void ListModelSettings(Console &console, const ModelState &state);
// Recomputes the strain energies, then lists the six energy accounts.
void PrintEnergy(Console &console, ModelState &state);
