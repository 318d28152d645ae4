// The three-dimensional model's handlers behind the model module's tables.

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "model/balls/Ball.h"
#include "model/balls/BallCommandOf.h"
#include "model/balls/BallList.h"
#include "model/balls/BallListings.h"
#include "model/balls/BallPropertyCommand.h"
#include "model/balls/GeneralBalls.h"
#include "model/balls/GenerateCommand.h"
#include "model/clumps/ClumpCommand.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ContactPropertyCommand.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/ContactModelCommand.h"
#include "model/contacts/joints/JsetCommand.h"
#include "model/cycle/DampCommandOf.h"
#include "model/cycle/ModelSettingsOf.h"
#include "model/cycle/ModelState.h"
#include "model/dimension/Dim3.h"
#include "model/groups/BallGroup.h"
#include "model/groups/GroupCommand.h"
#include "model/measures/MeasureCommand.h"
#include "model/measures/MeasureList.h"
#include "model/module/BuildCommand.h"
#include "model/module/DeleteCommand.h"
#include "model/module/FixFreeCommand.h"
#include "model/module/ModelModule.h"
#include "model/module/ModelModuleSave.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalCommand.h"
#include "model/walls/WallCommand.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"
#include "model/walls/old/WallConversion.h"

namespace {

// Empties the lists of the three-dimensional model, and is installed below as the table's reset
// handler. The order follows who refers to whom: what holds references to bodies at the top goes
// before the bodies themselves. The model state has no call here, so a new list added to the
// dimension needs its own line, while a new setting does not belong in this function.
void Reset() {
    // Clumps first: releasing members touches the balls and their contacts, which go next.
    ClumpList::Instance().Reset();
    // Balls, old walls and walls can each be the end of a contact, so the contacts go while those
    // bodies still exist.
    ContactList::Instance().Reset();
    BallList::Instance().Reset();
    OldWallList::Instance().Reset();
    ClearWallList();
    // The conversion ties old walls to the walls made from them, so its state goes once both lists
    // have been emptied.
    ResetWallConversion();
    GroupList::Instance().Clear();
    ClearMeasureList();
    GeneralBallList::Instance().Reset();
    // The cells refer to bodies of the lists above, so their entries must not outlast this reset.
    CellSpace::Instance().Clear();
}

using RangeRef = const Range &;

// This listing and the next are named functions because the table and PrintDamp both use them. The
// handler receives a reference while PrintBalls takes a pointer, so the pointer passed on is never
// null.
void PrintBallTable(Command &c, Console &out, RangeRef r) { PrintBalls(c, out, &r); }
// The last argument is what separates the two contact listings: false here, true in the zcontacts
// entry.
void PrintAllContacts(Command &c, Console &out, RangeRef r) { PrintContacts(c, out, &r, false); }
// PrintDamping is given the ball and contact listings as functions, so whatever it lists through
// them has the same form as the plain print entries.
void PrintDamp(Command &c, Console &out, RangeRef r) {
    PrintDamping(c, out, r, PrintBallTable, PrintAllContacts);
}

// Each lambda captures nothing, so it converts to the plain function pointer the table stores, and
// it adapts the common handler signature to what the command function takes. Fix and free, for
// example, share FixFreeCommand and differ only in the 1 or 0 passed. An unnamed parameter marks
// something the command does not use. The designated entries must keep the order in which
// ModelDimension declares them, or the code does not compile. A command or print entry left out
// would be null, which the module treats as not handled.
const ModelDimension Space = {
    .commands = {
        .ball = [](Command &c, Console &, RangeRef) { BallCommandOf<Dim3>(c); },
        .ballType = [](Command &c, Console &, RangeRef) { CmdBallCreate(c); },
        .remove = [](Command &c, Console &out, RangeRef r) { DeleteCommand(c, out, &r, SpaceDeleteWalks()); },
        .fix = [](Command &c, Console &, RangeRef r) { FixFreeCommand(c, &r, 1); },
        .free = [](Command &c, Console &, RangeRef r) { FixFreeCommand(c, &r, 0); },
        .wall = [](Command &c, Console &, RangeRef) { WallCommand(c); },
        .wallProperty = [](Command &c, Console &, RangeRef) { WallPropertyCommand(c); },
        .generate = [](Command &c, Console &out, RangeRef) { GenerateCommand(c, out); },
        .measure = [](Command &c, Console &, RangeRef) { MeasureCommand(c); },
        .damp = [](Command &c, Console &out, RangeRef r) { DampCommandOf<Dim3>(c, out, &r); },
        .jset = [](Command &c, Console &out, RangeRef r) { JsetCommand(c, out, &r); },
        .group = [](Command &c, Console &out, RangeRef r) { GroupCommand(c, out, r); },
        .model = [](Command &c, Console &out, RangeRef) { ContactModelCommand(c, out); },
        .clump = [](Command &c, Console &, RangeRef r) { ClumpCommand(c, r); },
        .thermal = [](Command &c, Console &out, RangeRef r) { ThermalCommand(c, out, r); },
        .build = [](Command &c, Console &out, RangeRef) { BuildCommand(c, out); },
    },
    .ballProperty = &BallPropertyCommand,
    .contactProperty = &ContactPropertyCommand,
    .modelProperty = &ContactModelPropertyCommand,
    .prints = {
        .contacts = &PrintAllContacts,
        .zcontacts = [](Command &c, Console &out, RangeRef r) { PrintContacts(c, out, &r, true); },
        .balls = &PrintBallTable,
        .walls = [](Command &c, Console &out, RangeRef) { PrintWalls(c, out); },
        .cells = [](Command &, Console &out, RangeRef) { CellSpace::Instance().PrintInfo(out); },
        .entries = [](Command &, Console &out, RangeRef) { CellSpace::Instance().PrintEntries(out); },
        .bc = [](Command &, Console &out, RangeRef r) { PrintBallNeighbours(out, &r); },
        .ws = [](Command &, Console &out, RangeRef) { PrintWallSegments(out); },
        .measures = [](Command &c, Console &out, RangeRef) { PrintMeasures(c, out); },
        .energy = [](Command &, Console &out, RangeRef) { PrintEnergy(out, ModelState::Instance()); },
        .pbond = [](Command &c, Console &out, RangeRef r) { PrintParallelBonds(c, out, &r); },
        .image = [](Command &, Console &out, RangeRef) { Par::PrintImages(out); },
        .group = [](Command &, Console &out, RangeRef) { PrintGroups(out); },
        .clump = [](Command &c, Console &out, RangeRef r) { PrintClump(c, out, r); },
        .partitions = [](Command &, Console &out, RangeRef) { Par::PrintPartitions(out); },
        .damp = &PrintDamp,
    },
    .set = &SetModelKeyword<Dim3>,
    .listSettings = &ListModelSettings<Dim3>,
    .reset = &Reset,
    .save = &SaveSpaceModel,
    .restore = &RestoreSpaceModel,
    .relink = &RelinkSpaceModel,
    .afterRestore = &AfterSpaceModelRestore,
};

} // namespace

// ModelModule stores only the reference it gets here, so the table has to outlive every module; as
// a constant at namespace scope it does. Its entries are function addresses known before the
// program starts, so a module built as a global object can already use it.
const ModelDimension &SpaceModel() { return Space; }
