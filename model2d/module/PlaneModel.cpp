// The plane's handlers behind the model module's tables. An empty entry waits for the plane's form of
// its command: the line goes on to the other processors, which report it.

#include "model2d/module/PlaneModel.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "model/balls/BallCommandOf.h"
#include "model/cycle/DampCommandOf.h"
#include "model/cycle/ModelSettingsOf.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/groups/GroupCommand.h"
#include "model/module/BuildCommandOf.h"
#include "model/module/ModelModule.h"
#include "model/module/ModelSectionOf.h"
#include "model/module/RestoredBodiesOf.h"
#include "model/thermal/ThermalCommand.h"
#include "model/walls/old/WallConversionOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/balls/BallListings.h"
#include "model2d/balls/BallPropertyCommand.h"
#include "model2d/balls/GeneralBalls.h"
#include "model2d/balls/GenerateCommand.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/clumps/Clump.h"
#include "model2d/clumps/ClumpCommand.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ContactModelCommand.h"
#include "model2d/contacts/JsetCommand.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/measures/MeasureCommand.h"
#include "model2d/measures/MeasureList.h"
#include "model2d/module/FixFreeCommand.h"
#include "model2d/module/PlaneDelete.h"
#include "model2d/partition/PlanePartition.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallCommand.h"
#include "model2d/walls/WallList.h"

namespace model2d {

namespace {

// Clumps first: releasing members touches the disks and their contacts, which go next.
void Reset() {
    // Each list is a singleton shared by the whole program, so the next model starts in the same
    // objects and sees whatever is not emptied here.
    ClumpList::Instance().Reset();
    // A contact points at the two bodies it joins, so the contacts go while the disks and walls
    // still exist; in the other order they would be left pointing at freed bodies.
    ContactList::Instance().Reset();
    BallList::Instance().Reset();
    OldWallList::Instance().Reset();
    WallConversionOf<Dim2>::Reset();
    WallList &walls = WallList::Instance();
    walls.Clear();
    // Both counters are set apart from Clear, so that the next model starts with no highest wall
    // id and no extras carried over from this one.
    walls.highestId = 0;
    walls.extraCount = 0;
    GroupList::Instance().Clear();
    MeasureList::Instance().Reset();
    GeneralBallList::Instance().Reset();
    CellSpace::Instance().Clear();
    // Current() gives a reference to the pointer itself, null when there is no brick model, in
    // which case delete does nothing. The pointer has to be nulled after the delete: DeleteDisk
    // tests it before it calls BallDeleted, and a stale value would send that call to a freed
    // object.
    delete BrickModel::Current();
    BrickModel::Current() = nullptr;
}

// Works from the bodies outward: walls and disks first, then the contacts that join them, then the
// groups and clumps, and the cells after all of these. A new list belongs after the lists it
// refers to.
void Relink() {
    OldWallList::Instance().RelinkAll();
    BallList::Instance().RelinkAll();
    GeneralBallList::Instance().RelinkAll();
    WallList::Instance().RelinkAll();
    ContactList::Instance().RelinkAll();
    // The two checks stand directly after the relinking of the bodies and contacts they concern,
    // and before the groups and clumps are relinked.
    CheckRestoredContactEnds();
    CheckRestoredContactChains(RestoredBodiesOf<Dim2>());
    GroupList::Instance().RelinkGroups();
    ClumpList::Instance().RelinkSection();
    CellSpace::Instance().ResolveIds();
    RelinkModelTail<Dim2>();
    // The bound is inclusive: a file saved by the build LastOldWallBuild itself still has its
    // walls converted, one from the next build does not. The conversion comes last, when the old
    // walls, disks, contacts and cells have all been relinked.
    if (RestoredBuild() <= LastOldWallBuild)
        ConvertOldWalls();
}

// Takes the console that Relink is not given. It uses the same conversion class that Reset clears.
void AfterRestore(Console &console) { WallConversionOf<Dim2>::AfterRestore(console); }

// The contact strain energy is worked out on request and stored in the model state before the
// listing, which is handed that state; listing first would show the value of an earlier request.
// The command's further words and the range are not used, so a range on the line does not narrow
// the sum.
void PrintEnergy(Command &, Console &console, const Range &) {
    ModelState &state = ModelState::Instance();
    state.strainEnergy = ContactStrainEnergy();
    BondStrainEnergy();
    ListEnergy(console, state);
}

using RangeRef = const Range &;

// "print damp local" and "viscous" list the damping columns of PRINT ball and PRINT contacts.
void PrintDamp(Command &command, Console &console, RangeRef range) {
    // The first callback lists the disks and the second the contacts. Both only turn the range
    // reference into the pointer the listings take; the false is the same choice that "contacts"
    // makes below, where "zcontacts" passes true.
    PrintDamping(
        command, console, range, [](Command &c, Console &out, RangeRef r) { PrintBalls(c, out, &r); },
        [](Command &c, Console &out, RangeRef r) { PrintContacts(c, out, &r, false); });
}

// The lambdas fit the plane's handlers to one common signature: they drop the arguments a handler
// does not take and pass the range by address where it wants a pointer. Designated initialisers
// must follow the order in which ModelDimension declares its members, so a new entry goes at its
// declared place. "fix" and "free" share one handler and differ only in the value 1 or 0.
const ModelDimension Plane = {
    .commands = {
        .ball = [](Command &c, Console &, RangeRef) { BallCommandOf<Dim2>(c); },
        .ballType = [](Command &c, Console &, RangeRef) { model2d::CmdBallCreate(c); },
        .remove = [](Command &c, Console &out, RangeRef r) { DeleteCommand(c, out, &r, PlaneDeleteWalks()); },
        .fix = [](Command &c, Console &, RangeRef r) { FixFreeCommand(c, &r, 1); },
        .free = [](Command &c, Console &, RangeRef r) { FixFreeCommand(c, &r, 0); },
        .wall = [](Command &c, Console &, RangeRef) { WallCommand(c); },
        .wallProperty = [](Command &c, Console &, RangeRef) { WallPropertyCommand(c); },
        .generate = [](Command &c, Console &out, RangeRef) { model2d::GenerateCommand(c, out); },
        .measure = [](Command &c, Console &, RangeRef) { MeasureCommand(c); },
        .damp = [](Command &c, Console &out, RangeRef r) { DampCommandOf<Dim2>(c, out, &r); },
        .jset = [](Command &c, Console &out, RangeRef r) { JsetCommand(c, out, &r); },
        .group = [](Command &c, Console &out, RangeRef r) { GroupCommandOf<Dim2>(c, out, r); },
        .model = [](Command &c, Console &out, RangeRef) { ContactModelCommand(c, out); },
        .clump = [](Command &c, Console &, RangeRef r) { ClumpCommand(c, r); },
        .thermal = [](Command &c, Console &out, RangeRef r) { ThermalCommand(c, out, r); },
        .build = [](Command &c, Console &out, RangeRef) { BuildCommandOf<Dim2>(c, out); },
    },
    .ballProperty = &BallPropertyCommand,
    .contactProperty = &ContactPropertyCommand,
    .modelProperty = &ContactModelPropertyCommand,
    .prints = {
        .contacts = [](Command &c, Console &out, RangeRef r) { PrintContacts(c, out, &r, false); },
        .zcontacts = [](Command &c, Console &out, RangeRef r) { PrintContacts(c, out, &r, true); },
        .balls = [](Command &c, Console &out, RangeRef r) { PrintBalls(c, out, &r); },
        .walls = [](Command &c, Console &out, RangeRef) { PrintWalls(c, out); },
        .cells = [](Command &, Console &out, RangeRef) { CellSpace::Instance().PrintInfo(out); },
        .entries = [](Command &, Console &out, RangeRef) { CellSpace::Instance().PrintEntries(out); },
        .bc = [](Command &, Console &out, RangeRef r) { PrintBallNeighbours(out, &r); },
        .ws = [](Command &, Console &out, RangeRef) { PrintWallSegments(out); },
        .measures = [](Command &c, Console &out, RangeRef) { PrintMeasures(c, out); },
        .energy = &PrintEnergy,
        .pbond = [](Command &c, Console &out, RangeRef r) { model2d::PrintParallelBonds(c, out, &r); },
        .image = [](Command &, Console &out, RangeRef) { PrintImages(out); },
        .group = [](Command &, Console &out, RangeRef) { PrintGroups(out); },
        .clump = &PrintClump,
        .partitions = [](Command &, Console &out, RangeRef) { Par::PrintPartitions(out); },
        .damp = &PrintDamp,
    },
    .set = &SetModelKeyword<Dim2>,
    .listSettings = &ListModelSettings<Dim2>,
    .reset = &Reset,
    .save = &SaveModelSection<Dim2>,
    .restore = &RestoreModelSection<Dim2>,
    .relink = &Relink,
    .afterRestore = &AfterRestore,
};

} // namespace

// The table lives as long as the program, so a caller may keep the reference.
const ModelDimension &PlaneModel() { return Plane; }

} // namespace model2d
