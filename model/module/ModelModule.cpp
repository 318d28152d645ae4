/*
 * Connects the model to the kernel's command line. A line is matched against a keyword table, its
 * range is parsed where one is allowed, and the matched number selects either a handler common to
 * the dimensions or an entry in the dimension's handler tables. A missing handler or an unknown
 * word puts the reading position back and answers ReadUnrecognized, so that others can try the
 * line. Settings, saving and restoring pass straight to the dimension, while a reset also clears
 * the shared model state, the partition and the thermal model.
 */
#include "model/module/ModelModule.h"

#include "durv/ranges/Range.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/UserCode.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/bodies/LiveObjects.h"
#include "model/contacts/contactmodels/ContactModelCommand.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/ModelState.h"
#include "model/module/ConfigCommand.h"
#include "model/module/ModelServices.h"
#include "model/module/PropertyCommand.h"
#include "model/partition/Par.h"
#include "model/thermal/ThermalModel.h"

namespace {

const ModelCommandKeyword KwInitialize("initialize");
const ModelCommandKeyword KwCycle("cycle");
const ModelCommandKeyword KwBall("ball");
const ModelCommandKeyword KwDelete("delete");
const ModelCommandKeyword KwProperty("property");
const ModelCommandKeyword KwChange("change");
const ModelCommandKeyword KwFix("fix");
const ModelCommandKeyword KwFree("free");
const ModelCommandKeyword KwWall("wall");
const ModelCommandKeyword KwGenerate("generate");
const ModelCommandKeyword KwMeasure("measure");
const ModelCommandKeyword KwTrace("trace");
const ModelCommandKeyword KwDamp("damp");
const ModelCommandKeyword KwJset("jset");
const ModelCommandKeyword KwStep("step");
const ModelCommandKeyword KwSolve("solve");
const ModelCommandKeyword KwGroup("group");
const ModelCommandKeyword KwModel("model");
const ModelCommandKeyword KwClump("clump");
const ModelCommandKeyword KwConfig("config");
const ModelCommandKeyword KwThermal("thermal");
const Message KwMoo("moo", "");
const ModelCommandKeyword KwUcode("ucode");
const ModelCommandKeyword KwBuild("build");
const ModelCommandKeyword KwFluid("fluid");
const ModelCommandKeyword KwPartitions("partitions");
const ModelCommandKeyword KwGwall("gwall");
const ModelCommandKeyword KwGenballs("genballs");

const ModelCommandKeyword KwContacts("contacts");
const ModelCommandKeyword KwBalls("balls");
const ModelCommandKeyword KwWalls("walls");
const ModelCommandKeyword KwCells("cells");
const ModelCommandKeyword KwEntries("entries");
const ModelCommandKeyword KwEntry("entry");
const ModelCommandKeyword KwBc("bc");
const ModelCommandKeyword KwWs("ws");
const ModelCommandKeyword KwMeasures("measures");
const ModelCommandKeyword KwEnergy("energy");
const ModelCommandKeyword KwPbond("pbond");
const ModelCommandKeyword KwZcontacts("zcontacts");
const ModelCommandKeyword KwImage("image");
const Message KwPrintDamp("damp", "");
const ModelCommandKeyword KwType("type");

// The model commands in matching order; "print" comes first so that "p" and "pr" reach the kernel.
enum ModelCommand {
    // Starts at 1 because the match counts from 1; 0 stands for no command.
    CmdPrint = 1,
    CmdInitialize,
    CmdCycle,
    CmdBall,
    CmdDelete,
    CmdProperty,
    CmdChange,
    CmdFix,
    CmdFree,
    CmdWall,
    CmdGenerate,
    CmdMeasure,
    CmdTrace,
    CmdDamp,
    CmdJset,
    CmdStep,
    CmdSolve,
    CmdGroup,
    CmdModel,
    CmdClump,
    CmdConfig,
    CmdThermal,
    CmdMoo,
    CmdUcode,
    CmdBuild,
    CmdFluidCommand,
};

// Row n must be the word of enumerator n, from print at 1 to fluid at 26. The order also settles
// which command a shared abbreviation reaches, so moving a row can change what a short word runs.
const Message *const *CommandTable() {
    // Built on the first call, so KernelPrintKeyword is not needed while the static objects of
    // other source files may still be under construction.
    static const Message *const table[] = {&KernelPrintKeyword(),
                                           &KwInitialize,
                                           &KwCycle,
                                           &KwBall,
                                           &KwDelete,
                                           &KwProperty,
                                           &KwChange,
                                           &KwFix,
                                           &KwFree,
                                           &KwWall,
                                           &KwGenerate,
                                           &KwMeasure,
                                           &KwTrace,
                                           &KwDamp,
                                           &KwJset,
                                           &KwStep,
                                           &KwSolve,
                                           &KwGroup,
                                           &KwModel,
                                           &KwClump,
                                           &KwConfig,
                                           &KwThermal,
                                           &KwMoo,
                                           &KwUcode,
                                           &KwBuild,
                                           &KwFluid,
                                           nullptr};
    return table;
}

// Numbers the listings by their place in PrintTable, from contacts at 1 to damp at 18. A new
// listing needs its enumerator and its table row at the same place, and a case in RunPrint.
enum PrintItem {
    PrintContactTable = 1,
    PrintBallTable,
    PrintWallTable,
    PrintCells,
    PrintEntries,
    PrintEntry,
    PrintBc,
    PrintWs,
    PrintMeasureTable,
    PrintEnergyTable,
    PrintPbond,
    PrintZcontacts,
    PrintImage,
    PrintGroup,
    PrintClumpTable,
    PrintPartitions,
    PrintModel,
    PrintDamp,
};

// Several rows reuse the words of the command table, such as group, clump and model, but their
// numbers here are those of PrintItem. A number from one table means nothing to the switch of the
// other.
const Message *const *PrintTable() {
    static const Message *const table[] = {&KwContacts,   &KwBalls,     &KwWalls,     &KwCells,    &KwEntries,
                                           &KwEntry,      &KwBc,        &KwWs,        &KwMeasures, &KwEnergy,
                                           &KwPbond,      &KwZcontacts, &KwImage,     &KwGroup,    &KwClump,
                                           &KwPartitions, &KwModel,     &KwPrintDamp, nullptr};
    return table;
}

const Message MasterError("Master error thrown by request", "");
const Message ClientError("Client 1 error thrown by request", "");
const Message AnyError("Error thrown by request", "");

// A command whose handler comes with a later part of the model: the line goes on to the other
// processors and the kernel, which report it.
int NotYetHandled(Command &command) {
    // Rewinds past everything read so far, the command word and a range included, so the next
    // reader gets the line from its beginning.
    command.SetPosition(0);
    return ReadUnrecognized;
}

bool NextWordIs(Command &command, const Message &word) {
    // Only looks at the word, so a caller that acts on it must skip it. HasMore is asked first so
    // that no token is read at the end of the line. Abbreviations of the word count as a match.
    return command.HasMore() && String(word).CompareAbbrev(command.Token()) == 0;
}

// The listings whose handlers select by a range; the others list everything.
bool PrintTakesRange(int which) {
    // PrintCommand refuses a range for any listing not named here, so a new listing that selects
    // by range needs its case.
    switch (which) {
    case PrintContactTable:
    case PrintZcontacts:
    case PrintBallTable:
    case PrintBc:
    case PrintPbond:
    case PrintClumpTable:
    case PrintDamp:
        return true;
    default:
        return false;
    }
}

// The caller of a dimension's handler that may not have arrived yet.
bool Run(ModelDimension::Handler handler, Command &command, Console &console, const Range &range) {
    // False makes the caller hand the line on instead of calling through a null pointer.
    if (handler == nullptr)
        return false;
    // The handler returns nothing to check, so true means only that it was called.
    handler(command, console, range);
    return true;
}

} // namespace

// Answers whether the command found a handler, not whether it succeeded. Commands that do not
// depend on the dimension are called directly, the others through its table, where an empty entry
// counts as unhandled. Print does not arrive here, as ProcessCommand returns before the call.
bool ModelModule::RunCommand(int which, Command &command, Console &console, const Range &range) {
    const ModelDimension::Commands &run = dimension_.commands;
    switch (which) {
    case CmdInitialize:
    case CmdProperty:
    case CmdChange:
        // The three words share one handler, and the word typed is not passed on as an argument.
        PropertyCommand(command, console, dimension_);
        return true;
    case CmdCycle:
    case CmdStep:
        CycleCommand(command, console);
        return true;
    case CmdBall:
        // Checked before the plain ball command, whose handler would otherwise receive "type" as
        // its first word. The skip lets the type handler start at the word after it. If that
        // handler is missing, the rewind to the line's start undoes the skip as well.
        if (NextWordIs(command, KwType)) {
            command.Skip();
            return Run(run.ballType, command, console, range);
        }
        return Run(run.ball, command, console, range);
    case CmdDelete:
        return Run(run.remove, command, console, range);
    case CmdFix:
        return Run(run.fix, command, console, range);
    case CmdFree:
        return Run(run.free, command, console, range);
    case CmdTrace:
        TraceCommand(command);
        return true;
    case CmdDamp:
        return Run(run.damp, command, console, range);
    case CmdJset:
        return Run(run.jset, command, console, range);
    case CmdSolve:
        SolveCommand(command, console);
        return true;
    case CmdWall:
        // The same two-word form as for "ball type": "wall property" has a handler of its own,
        // which starts reading after "property".
        if (NextWordIs(command, KwProperty)) {
            command.Skip();
            return Run(run.wallProperty, command, console, range);
        }
        return Run(run.wall, command, console, range);
    case CmdGenerate:
        return Run(run.generate, command, console, range);
    case CmdMeasure:
        return Run(run.measure, command, console, range);
    case CmdGroup:
        return Run(run.group, command, console, range);
    case CmdModel:
        return Run(run.model, command, console, range);
    case CmdClump:
        return Run(run.clump, command, console, range);
    case CmdConfig:
        ConfigCommand(command, console);
        return true;
    case CmdThermal:
        return Run(run.thermal, command, console, range);
    case CmdBuild:
        return Run(run.build, command, console, range);
    case CmdMoo:
        // Passes this process's role and number, so that the test can fail on a chosen process.
        ErrorTestCommand(command, IsMaster(), ProcessId());
        return true;
    case CmdUcode:
        UserCode::Install(command, console);
        return true;
    case CmdFluidCommand:
        // Passes the answer through, so false sends the line on like a command without a handler.
        return RunFluidCommand(command, console);
    default:
        return false;
    }
}

// The print counterpart of RunCommand, with the same meaning of the answer. The range has been
// parsed or refused before the call, so a handler outside PrintTakesRange receives one that was
// never filled from the line.
bool ModelModule::RunPrint(int which, Command &command, Console &console, const Range &range) {
    const ModelDimension::Prints &run = dimension_.prints;
    switch (which) {
    case PrintContactTable:
        return Run(run.contacts, command, console, range);
    case PrintZcontacts:
        return Run(run.zcontacts, command, console, range);
    case PrintBallTable:
        return Run(run.balls, command, console, range);
    case PrintCells:
        return Run(run.cells, command, console, range);
    case PrintEntries:
    case PrintEntry:
        // Both words reach one handler, which is not told which of them was typed.
        return Run(run.entries, command, console, range);
    case PrintWallTable:
        return Run(run.walls, command, console, range);
    case PrintWs:
        return Run(run.ws, command, console, range);
    case PrintMeasureTable:
        return Run(run.measures, command, console, range);
    case PrintGroup:
        return Run(run.group, command, console, range);
    case PrintBc:
        return Run(run.bc, command, console, range);
    case PrintEnergyTable:
        return Run(run.energy, command, console, range);
    case PrintPbond:
        return Run(run.pbond, command, console, range);
    case PrintModel:
        // The only listing here that does not depend on the dimension, so it has no table entry
        // and is always handled.
        PrintContactModels(console);
        return true;
    case PrintDamp:
        return Run(run.damp, command, console, range);
    case PrintClumpTable:
        return Run(run.clump, command, console, range);
    case PrintImage:
        return Run(run.image, command, console, range);
    case PrintPartitions:
        return Run(run.partitions, command, console, range);
    default:
        return false;
    }
}

void ModelModule::Reset() {
    dimension_.reset();
    ModelState::Instance().Reset();
    Par::Reset();
    // The local pointer keeps hold of the model while the shared one is cleared, so the model is
    // no longer the current one when its destructor runs. Without a thermal model the step is
    // passed over.
    if (ThermalModel *thermal = CurrentThermalModel()) {
        ClearThermalModel();
        delete thermal;
    }
    // Comes last, after the dimension's reset and the thermal model's destructor have run.
    ClearLiveObjects();
}

// Handles one line for the kernel and answers a read code. ReadOk means a handler was called; any
// other code leaves the line to whoever is asked next.
int ModelModule::ProcessCommand(Command &command, InputStack &, Console &console) {
    int which = 0;
    // A nonzero code means that no row matched, and it goes back to the kernel unchanged.
    if (const int code = command.MatchKeywordList(CommandTable(), &which))
        return code;
    if (which == CmdPrint) {
        // Gives the print word back, so the kernel reads it again as its own command.
        command.Back();
        return ReadUnrecognized;
    }
    // The ball and wall commands take no range, and their own words ("r" for the radius) would read
    // as an abbreviated "range".
    Range range;
    // The range is taken before the handler runs, so handlers get it ready-made. For ball and wall
    // it keeps its default state.
    if (which != CmdBall && which != CmdWall)
        range.Parse(command);
    if (!RunCommand(which, command, console, range))
        return NotYetHandled(command);
    return ReadOk;
}

int ModelModule::PrintCommand(Command &command, InputStack &, Console &console) {
    // Remembers the place of the listing's word, since the line has already been read up to here.
    const int start = command.Position();
    int which = 0;
    if (const int code = command.MatchKeywordList(PrintTable(), &which))
        return code;
    Range range;
    if (PrintTakesRange(which))
        range.Parse(command);
    else
        Range::Refuse(command);
    if (!RunPrint(which, command, console, range)) {
        // Returns to the listing's word and not to 0, unlike NotYetHandled, so the words before it
        // stay read.
        command.SetPosition(start);
        return ReadUnrecognized;
    }
    return ReadOk;
}

int ModelModule::SetCommand(Command &command, InputStack &, Console &console) {
    // The dimension reads the whole setting and its code is returned as it is, so unknown words
    // are answered there. The shared state is handed in for it to change.
    return dimension_.set(command, console, ModelState::Instance());
}

void ModelModule::ListSettings(Console &console) { dimension_.listSettings(console, ModelState::Instance()); }

// Adds nothing of its own to the stream, so whatever the dimension writes here is what its restore
// has to read back in the same order.
void ModelModule::Save(File &stream) { dimension_.save(stream); }

void ModelModule::Restore(File &stream) { dimension_.restore(stream); }

void ModelModule::Relink() { dimension_.relink(); }

void ModelModule::AfterRestore(Console &console) { dimension_.afterRestore(console); }

void TraceCommand(Command &command) {
    static const Message *const words[] = {&KwEnergy, nullptr};
    while (command.HasMore()) {
        // The number of the match is not needed, because the table holds a single word.
        command.ChooseFromList(words);
        // Each turn reads a word and its switch value. When the word is repeated on the line, the
        // last value stays.
        ModelState::Instance().energyOn = command.Bool() ? 1 : 0;
    }
}

void ErrorTestCommand(Command &command, bool master, int32_t process) {
    // Choices count from 1, so 1 is "zero", 2 is "one" and "all" falls to the default. With three
    // processes, "zero" throws on the master, "one" on process 1 and "all" on all three.
    switch (command.Choose("zero one all")) {
    case 1:
        if (master)
            throw TVRExcept(MasterError.Text());
        // The other processes return normally, so the error arises on one side only.
        break;
    case 2:
        // In a run without a process 1 nothing is thrown.
        if (process == 1)
            throw TVRExcept(ClientError.Text());
        break;
    default:
        throw TVRExcept(AnyError.Text());
    }
}
