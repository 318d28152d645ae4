#pragma once

class Command;
class ModelState;

// One keyword of the model's "set" table at the command's position, with its values. Answers 0 when
// handled, else the keyword match's code (3 for a keyword whose setting is kept elsewhere).
int SetModelKeyword(Command &command, ModelState &state);
