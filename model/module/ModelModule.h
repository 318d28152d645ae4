#pragma once

#include "kernel/commands/CommandProcessor.h"

#include <cstdint>

class ModelState;
class Range;

// What the model module does by dimension: the handlers behind its command and PRINT tables, its
// SET keywords and settings listing, and its part of "new" and of the save file. The tables, their
// order and the dispatch are the module's, the same in both programs. An empty command or PRINT entry
// is one whose handler comes with a later part of the dimension's model: the line goes on to the other
// processors, which report it.
struct ModelDimension {
    using Handler = void (*)(Command &command, Console &console, const Range &range);
    // 0 when the keyword group at the command's position was handled, else the keyword reader's code.
    using PropertyHandler = int (*)(Command &command, Console &console, const Range *range);

    // "ball type" and "wall property" are entries of their own.
    struct Commands {
        Handler ball = nullptr;
        Handler ballType = nullptr;
        Handler remove = nullptr;
        Handler fix = nullptr;
        Handler free = nullptr;
        Handler wall = nullptr;
        Handler wallProperty = nullptr;
        Handler generate = nullptr;
        Handler measure = nullptr;
        Handler damp = nullptr;
        Handler jset = nullptr;
        Handler group = nullptr;
        Handler model = nullptr;
        Handler clump = nullptr;
        Handler thermal = nullptr;
        Handler build = nullptr;
    } commands;

    // PROPERTY, INITIALIZE and CHANGE offer each keyword group to the balls, the contacts and the
    // contacts' user-defined models in turn.
    PropertyHandler ballProperty = nullptr;
    PropertyHandler contactProperty = nullptr;
    PropertyHandler modelProperty = nullptr;

    struct Prints {
        Handler contacts = nullptr;
        Handler zcontacts = nullptr;
        Handler balls = nullptr;
        Handler walls = nullptr;
        Handler cells = nullptr;
        Handler entries = nullptr;
        Handler bc = nullptr;
        Handler ws = nullptr;
        Handler measures = nullptr;
        Handler energy = nullptr;
        Handler pbond = nullptr;
        Handler image = nullptr;
        Handler group = nullptr;
        Handler clump = nullptr;
        Handler partitions = nullptr;
        Handler damp = nullptr;
    } prints;

    // One SET keyword (ModelSettings.h), and the model's lines of the settings listing.
    int (*set)(Command &command, Console &console, ModelState &state);
    void (*listSettings)(Console &console, const ModelState &state);

    // The dimension's lists emptied at "new" and before a restore.
    void (*reset)();
    // The model's section of the save file, read back, re-linked, and the report after a restore.
    void (*save)(File &stream);
    void (*restore)(File &stream);
    void (*relink)();
    void (*afterRestore)(Console &console);
};

// The three-dimensional model's handlers.
const ModelDimension &SpaceModel();

// The mechanics command processor, first in registration order so that a command word is offered
// to it before any other processor. It owns the model's commands, its part of "set" and "print",
// and the model's section of the save file, with the handlers of its program's dimension.
class ModelModule : public CommandProcessor {
public:
    explicit ModelModule(const ModelDimension &dimension = SpaceModel()) : dimension_(dimension) {}

    const char *Name() override { return "GRN"; }
    void Reset() override;
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int SetCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void ListSettings(Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;
    // Finishes the conversion of the old walls of an early file.
    void AfterRestore(Console &console) override;

private:
    // Runs the handler of a table-1 command; false when the dimension has none yet.
    bool RunCommand(int which, Command &command, Console &console, const Range &range);
    bool RunPrint(int which, Command &command, Console &console, const Range &range);

    const ModelDimension &dimension_;
};

// "trace": "energy" on/off groups to the end of the line; while on, the cycle keeps the energy
// accounts.
void TraceCommand(Command &command);
// "moo": "zero" raises on the master of a process group, "one" on process 1, "all" everywhere.
void ErrorTestCommand(Command &command, bool master, int32_t process);
