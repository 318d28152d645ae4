/*
 * Connects the model to the command reader: it matches a keyword against a table, switches on its
 * number and hands the rest of the line to a handler. An answer of ReadUnrecognized passes the
 * line on to other processors, and in that case the words already read must first be given back.
 * Model commands and print items have separate tables, each paired with an enum in the same order.
 * Reset empties the model's shared lists and state.
 */
#include "model/ModelModule.h"

#include "durv/UserObjectList.h"
#include "kernel/Command.h"
#include "kernel/Console.h"
#include "kernel/Kernel.h"
#include "kernel/Message.h"
#include "model/Ball.h"
#include "model/BallList.h"
#include "model/BallListings.h"
#include "model/CellSpace.h"
#include "model/ConfigCommand.h"
#include "model/Contact.h"
#include "model/ContactModelCommand.h"
#include "model/Cycle.h"
#include "model/LiveObjects.h"
#include "model/ModelSettings.h"
#include "model/ModelState.h"
#include "model/ParallelBond.h"
#include "model/PropertyCommand.h"
#include "model/ThermalModel.h"
#include "model/WallCommand.h"
#include "model/WallList.h"
#include "parallel/Par.h"

namespace {

// These objects must outlive the tables, which store their addresses. Group, model, clump and
// partitions also serve as print items.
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

// Words for the print items, apart from the last one: type is compared only with the word after
// "ball".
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
    // The numbers are positions in CommandTable counted from 1, so CmdCycle is 3 and KwCycle is
    // the third entry. A command must be inserted at the same place in both, or all later keywords
    // run the wrong case.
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
    CmdFluid,
};

// The order also settles shared abbreviations: cycle stands before change, clump and config, so
// moving one of them ahead of it changes what "c" means. The closing null marks the end and must
// stay last.
const Message *const *CommandTable() {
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

enum PrintItem {
    // Paired with PrintTable in the same way: PrintImage is 13 and KwImage is the thirteenth
    // entry.
    PrintContactTable = 1,
    PrintBallTable,
    PrintWallTable,
    PrintCells,
    PrintEntries,
    PrintEntry,
    PrintBc,
    PrintWs,
    PrintMeasures,
    PrintEnergy,
    PrintPbond,
    PrintZcontacts,
    PrintImage,
    PrintGroup,
    PrintClump,
    PrintPartitions,
    PrintModel,
    PrintDamp,
};

// Items that have no case in PrintCommand are listed as well; they are matched here and then given
// back.
const Message *const *PrintTable() {
    static const Message *const table[] = {&KwContacts,   &KwBalls,     &KwWalls,     &KwCells,    &KwEntries,
                                           &KwEntry,      &KwBc,        &KwWs,        &KwMeasures, &KwEnergy,
                                           &KwPbond,      &KwZcontacts, &KwImage,     &KwGroup,    &KwClump,
                                           &KwPartitions, &KwModel,     &KwPrintDamp, nullptr};
    return table;
}

} // namespace

// Contacts go first, while the balls and walls at their ends still exist. The live-object sets are
// emptied last, after the steps that remove the objects they list.
void ModelModule::Reset() {
    ContactList::Instance().Reset();
    BallList::Instance().Reset();
    ClearWallList();
    CellSpace::Instance().Clear();
    ModelState::Instance().Reset();
    Par::Reset();
    // The pointer is kept in a local variable because the current model is cleared before the
    // object is deleted.
    if (ThermalModel *thermal = CurrentThermalModel()) {
        ClearThermalModel();
        delete thermal;
    }
    UserObjectList::Instance().ClearAll();
    ClearLiveObjects();
}

int ModelModule::ProcessCommand(Command &command, InputStack &, Console &console) {
    int which = 0;
    // A non-zero code means there is no command to run and is returned unchanged; which is used
    // only after a code of 0.
    if (const int code = command.MatchKeywordList(CommandTable(), &which))
        return code;
    switch (which) {
    // Print is matched here only to claim its abbreviations. Stepping back one word lets the next
    // reader see the keyword again.
    case CmdPrint:
        command.Back();
        return ReadUnrecognized;
    case CmdCycle:
    case CmdStep:
        CycleCommand(command, console);
        return ReadOk;
    case CmdSolve:
        SolveCommand(command, console);
        return ReadOk;
    // The three words share one handler, which receives the command but not the number in which.
    case CmdProperty:
    case CmdInitialize:
    case CmdChange:
        PropertyCommand(command, console);
        return ReadOk;
    case CmdBall:
        // HasMore is tested first because a bare "ball" has no next word to look at. "ball type"
        // leaves the switch, so the whole line is given back from its start and offered to the
        // other processors.
        if (command.HasMore() && String(KwType).CompareAbbrev(command.Token()) == 0)
            break;
        BallCommand(command);
        return ReadOk;
    case CmdModel:
        ContactModelCommand(command, console);
        return ReadOk;
    case CmdConfig:
        ConfigCommand(command, console);
        return ReadOk;
    case CmdWall:
        // Looking at the word does not consume it. It is skipped for "wall property", so that
        // handler starts with what follows, while WallCommand still finds its own first word
        // unread.
        if (command.HasMore() && String(KwProperty).CompareAbbrev(command.Token()) == 0) {
            command.Skip();
            WallPropertyCommand(command);
        } else {
            WallCommand(command);
        }
        return ReadOk;
    default:
        break;
    }
    // Commands whose handlers arrive with later parts of the model: the line falls through to the
    // other processors and the kernel, which report it.
    command.SetPosition(0);
    return ReadUnrecognized;
}

// Works like ProcessCommand but for the word that names the listing. The handlers write to the
// console passed in.
int ModelModule::PrintCommand(Command &command, InputStack &, Console &console) {
    int which = 0;
    if (const int code = command.MatchKeywordList(PrintTable(), &which))
        return code;
    switch (which) {
    case PrintBallTable:
        PrintBalls(command, console, nullptr);
        return ReadOk;
    case PrintCells:
        CellSpace::Instance().PrintInfo(console);
        return ReadOk;
    // Both spellings give the same listing.
    case PrintEntries:
    case PrintEntry:
        CellSpace::Instance().PrintEntries(console);
        return ReadOk;
    case PrintWallTable:
        PrintWalls(command, console);
        return ReadOk;
    case PrintWs:
        PrintWallSegments(console);
        return ReadOk;
    case PrintBc:
        PrintBallNeighbours(console, nullptr);
        return ReadOk;
    // The two items share one routine; the last argument is true only for zcontacts.
    case PrintContactTable:
    case PrintZcontacts:
        PrintContacts(command, console, nullptr, which == PrintZcontacts);
        return ReadOk;
    case PrintPbond:
        PrintParallelBonds(command, console, nullptr);
        return ReadOk;
    case PrintModel:
        PrintContactModels(console);
        return ReadOk;
    // Reached by measures, energy, image, group, clump, partitions and damp. Only the item word is
    // given back, not the whole line, so the reading position stays behind whatever was read
    // before this method.
    default:
        command.Back();
        return ReadUnrecognized;
    }
}

// The keyword routine works directly on the shared ModelState, and its result is passed back as
// the read code.
int ModelModule::SetCommand(Command &command, InputStack &, Console &) {
    return SetModelKeyword(command, ModelState::Instance());
}
