#include "model/module/ModelModule.h"

#include "durv/ranges/Range.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/UserCode.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/BallListings.h"
#include "model/balls/GeneralBalls.h"
#include "model/balls/GenerateCommand.h"
#include "model/bodies/LiveObjects.h"
#include "model/clumps/ClumpCommand.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactModelCommand.h"
#include "model/contacts/JsetCommand.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/DampCommand.h"
#include "model/cycle/ModelSettings.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/groups/GroupCommand.h"
#include "model/measures/MeasureCommand.h"
#include "model/measures/MeasureList.h"
#include "model/module/BuildCommand.h"
#include "model/module/ConfigCommand.h"
#include "model/module/DeleteCommand.h"
#include "model/module/FixFreeCommand.h"
#include "model/module/FluidCommand.h"
#include "model/module/PropertyCommand.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalCommand.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/OldWall.h"
#include "model/walls/WallCommand.h"
#include "model/walls/WallConversion.h"
#include "model/walls/WallList.h"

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
    command.SetPosition(0);
    return ReadUnrecognized;
}

// Runs the handler of a table-1 command; false when the handler has not arrived yet.
bool RunModelCommand(int which, Command &command, Console &console, const Range &range) {
    switch (which) {
    case CmdInitialize:
    case CmdProperty:
    case CmdChange:
        PropertyCommand(command, console);
        return true;
    case CmdCycle:
    case CmdStep:
        CycleCommand(command, console);
        return true;
    case CmdBall:
        if (command.HasMore() && String(KwType).CompareAbbrev(command.Token()) == 0) {
            command.Skip();
            CmdBallCreate(command);
            return true;
        }
        BallCommand(command);
        return true;
    case CmdDelete:
        DeleteCommand(command, console, &range);
        return true;
    case CmdFix:
    case CmdFree:
        FixFreeCommand(command, &range, which == CmdFix ? 1 : 0);
        return true;
    case CmdTrace:
        TraceCommand(command);
        return true;
    case CmdDamp:
        DampCommand(command, console, &range);
        return true;
    case CmdJset:
        JsetCommand(command, console, &range);
        return true;
    case CmdSolve:
        SolveCommand(command, console);
        return true;
    case CmdWall:
        if (command.HasMore() && String(KwProperty).CompareAbbrev(command.Token()) == 0) {
            command.Skip();
            WallPropertyCommand(command);
        } else {
            WallCommand(command);
        }
        return true;
    case CmdGenerate:
        GenerateCommand(command, console);
        return true;
    case CmdMeasure:
        MeasureCommand(command);
        return true;
    case CmdGroup:
        GroupCommand(command, console, range);
        return true;
    case CmdModel:
        ContactModelCommand(command, console);
        return true;
    case CmdClump:
        ClumpCommand(command, range);
        return true;
    case CmdConfig:
        ConfigCommand(command, console);
        return true;
    case CmdThermal:
        ThermalCommand(command, console, range);
        return true;
    case CmdBuild:
        BuildCommand(command, console);
        return true;
    case CmdMoo:
        ErrorTestCommand(command, IsMaster(), ProcessId());
        return true;
    case CmdUcode:
        UserCode::Install(command, console);
        return true;
    case CmdFluid:
        return ::CmdFluid(command, console);
    default:
        return false;
    }
}

} // namespace

void ModelModule::Reset() {
    // Clumps first: releasing members touches the balls and their contacts, which go next.
    ClumpList::Instance().Reset();
    ContactList::Instance().Reset();
    BallList::Instance().Reset();
    ClearOldWallList();
    ClearWallList();
    ResetWallConversion();
    GroupList::Instance().Clear();
    ClearMeasureList();
    GeneralBallList::Instance().Reset();
    CellSpace::Instance().Clear();
    ModelState::Instance().Reset();
    Par::Reset();
    if (ThermalModel *thermal = CurrentThermalModel()) {
        ClearThermalModel();
        delete thermal;
    }
    ClearLiveObjects();
}

int ModelModule::ProcessCommand(Command &command, InputStack &, Console &console) {
    int which = 0;
    if (const int code = command.MatchKeywordList(CommandTable(), &which))
        return code;
    if (which == CmdPrint) {
        command.Back();
        return ReadUnrecognized;
    }
    // The ball and wall commands take no range, and their own words ("r" for the radius) would read
    // as an abbreviated "range".
    Range range;
    if (which != CmdBall && which != CmdWall)
        range.Parse(command);
    if (!RunModelCommand(which, command, console, range))
        return NotYetHandled(command);
    return ReadOk;
}

int ModelModule::PrintCommand(Command &command, InputStack &, Console &console) {
    int which = 0;
    if (const int code = command.MatchKeywordList(PrintTable(), &which))
        return code;
    Range range;
    range.Parse(command);
    switch (which) {
    case PrintContactTable:
    case PrintZcontacts:
        PrintContacts(command, console, &range, which == PrintZcontacts);
        break;
    case PrintBallTable:
        PrintBalls(command, console, &range);
        break;
    case PrintCells:
        CellSpace::Instance().PrintInfo(console);
        break;
    case PrintEntries:
    case PrintEntry:
        CellSpace::Instance().PrintEntries(console);
        break;
    case PrintWallTable:
        PrintWalls(command, console);
        break;
    case PrintWs:
        PrintWallSegments(console);
        break;
    case PrintMeasureTable:
        PrintMeasures(command, console);
        break;
    case PrintGroup:
        PrintGroups(console);
        break;
    case PrintBc:
        PrintBallNeighbours(console, &range);
        break;
    case PrintEnergyTable:
        ::PrintEnergy(console, ModelState::Instance());
        break;
    case PrintPbond:
        PrintParallelBonds(command, console, &range);
        break;
    case PrintModel:
        PrintContactModels(console);
        break;
    case PrintDamp:
        PrintDamping(command, console, &range);
        break;
    case PrintClumpTable:
        PrintClump(command, console, range);
        break;
    case PrintImage:
        Par::PrintImages(console);
        break;
    case PrintPartitions:
        Par::PrintPartitions(console);
        break;
    }
    return ReadOk;
}

int ModelModule::SetCommand(Command &command, InputStack &, Console &console) {
    return SetModelKeyword(command, console, ModelState::Instance());
}

void ModelModule::ListSettings(Console &console) { ListModelSettings(console, ModelState::Instance()); }

void TraceCommand(Command &command) {
    static const Message *const words[] = {&KwEnergy, nullptr};
    while (command.HasMore()) {
        command.ChooseFromList(words);
        ModelState::Instance().energyOn = command.Bool() ? 1 : 0;
    }
}

void ErrorTestCommand(Command &command, bool master, int32_t process) {
    switch (command.Choose("zero one all")) {
    case 1:
        if (master)
            throw TVRExcept(MasterError.Text());
        break;
    case 2:
        if (process == 1)
            throw TVRExcept(ClientError.Text());
        break;
    default:
        throw TVRExcept(AnyError.Text());
    }
}
