/*
 * Small free functions let the model state and the bodies reach histories, DURV symbols and
 * callbacks, ranges, walls and the brick and fluid models through forward declarations. A display
 * target travels as an untyped pointer with a kind number, and its value, index and lookup
 * functions rely on the same pairing. The fluid functions go through two pointers that setters
 * must fill before a fluid model can be made or a fluid command handled.
 */
#include "model/module/ModelServices.h"

#include "durv/histories/HistoryHandler.h"
#include "durv/ranges/Range.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvValue.h"
#include "durv/runtime/Symbol.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/ConfigFlags.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/Body.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"

namespace {

const ModelGeneralMessage DurvLabel(" (DURV)");
const ModelErrorMessage FluidNotConfigured("CONFIG FLUID command not specified");
constexpr int DisplayHistory = 1;
constexpr int DisplaySymbol = 2;

} // namespace

// The kind alone decides the cast, so it must match the object. A null name asks for the number
// only; otherwise the label is emptied first, and a null target or other kind gives 0.0 with an
// empty label. A history with id 3 named load is labelled "3 load".
double DisplayTargetValue(int kind, void *target, String *name) {
    if (name != nullptr)
        *name = String();
    if (target == nullptr)
        return 0.0;
    if (kind == DisplayHistory) {
        History *history = static_cast<History *>(target);
        if (name != nullptr) {
            *name = IntToString(history->id);
            name->Append(' ');
            name->Append(history->name);
        }
        return history->Value();
    }
    if (kind == DisplaySymbol) {
        Symbol *symbol = static_cast<Symbol *>(target);
        if (name != nullptr) {
            *name = symbol->name;
            name->Append(DurvLabel.Text());
        }
        // Evaluate leaves its result in the symbol, so it has to run before the value is read.
        DurvSymbol::Evaluate(symbol);
        return symbol->value.GetFloat();
    }
    return 0.0;
}

// A null target and an unknown kind both give 0.
int32_t DisplayTargetIndex(int kind, void *target) {
    if (target != nullptr && kind == DisplayHistory)
        return static_cast<History *>(target)->Index();
    if (target != nullptr && kind == DisplaySymbol)
        return static_cast<Symbol *>(target)->Index();
    return 0;
}

// The index goes to the lookup unchecked, including the 0 that DisplayTargetIndex gives for no
// target.
void *DisplayTargetAt(int kind, int32_t index) {
    if (kind == DisplayHistory)
        return TheHistoryHandler().HistoryAt(index);
    if (kind == DisplaySymbol)
        return Durv::SymbolAt(index);
    return nullptr;
}

BrickModel *NewBrickModel() { return new BrickModel; }

void DeleteBrickModel(BrickModel *model) { delete model; }

bool FluidOptionOn() { return FluidMode != 0; }

const Message &FluidNotConfiguredText() { return FluidNotConfigured; }

namespace {
// Null means not installed; a later setter call replaces the earlier pointer.
FluidModel *(*fluidModelMaker)() = nullptr;
bool (*fluidCommand)(Command &command, Console &console) = nullptr;
} // namespace

FluidModel *NewFluidModel() { return fluidModelMaker != nullptr ? fluidModelMaker() : nullptr; }

void SetFluidModelMaker(FluidModel *(*maker)()) { fluidModelMaker = maker; }

bool RunFluidCommand(Command &command, Console &console) {
    return fluidCommand != nullptr && fluidCommand(command, console);
}

void SetFluidCommand(bool (*handler)(Command &command, Console &console)) { fluidCommand = handler; }

int32_t RestoredFileVersion() { return RestoredVersion(); }

int32_t RestoredFileBuild() { return RestoredBuild(); }

void SetRestoredFile(int32_t version, int32_t build) { SetRestoredGates(version, build); }

// The argument slots are filled before the callbacks run. A value of 0 is still passed; a negative
// one leaves slot 1 untouched.
void RunObjectCallback(int event, void *object, int32_t pointerKind, int32_t value) {
    Durv::DurvcallSlot(0).SetPointer(object, pointerKind);
    if (value >= 0)
        Durv::DurvcallSlot(1).SetInt(value);
    RunCallbackPoint(event);
}

// The null test comes first, so Contains is called only on a real range.
bool RangeAccepts(const Range *range, Body &body) {
    Vector3D position;
    body.Position(position);
    return range == nullptr || range->Contains(position, &body);
}

void ForgetBrickBall(Ball &ball) {
    if (BrickModel *model = ModelState::Instance().brickModel)
        model->BallDeleted(ball);
}

// The entry is cast to its own class first, since the step from there to Body may shift the
// address.
Body *WallAt(uint32_t index) { return static_cast<Wall *>(WallList::Instance().At(index)); }

Body *OldWallAt(uint32_t index) { return static_cast<OldWall *>(OldWallList::Instance().At(index)); }
