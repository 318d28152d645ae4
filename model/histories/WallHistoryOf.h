#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"
#include "model/histories/ModelHistory.h"
#include "model/walls/WallList.h"

namespace wallhistory {

inline const ModelCommandKeyword KwWall("wall");
inline const ModelCommandKeyword KwId("id");
inline const ModelGeneralMessage NameFormat("Wall %1 %2");
inline const ModelGeneralMessage PlaceLine("History of %1 at Wall %2");
inline const ModelErrorMessage IdRequired("Must specify wall ID number");
inline const ModelErrorMessage NoSuchWall("Wall %1 does not exist");

} // namespace wallhistory

// What a wall history samples in a dimension, defined beside its histories:
//   static const HistoryQuantityTable &Table();
//   static double Sample(const Wall &, std::int32_t code);
template <class D> struct WallHistorySteps;

// A quantity of one wall of the dimension: the contact-force sum, the moment, or the power put in by
// its motion. Walls report no position.
template <class D> class WallHistoryOf : public TargetHistory {
public:
    static constexpr std::int32_t Type = 105;
    using Wall = typename D::Wall;
    using Steps = WallHistorySteps<D>;

    WallHistoryOf(Wall *wall, std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    // "wall" <quantity> "id" n.
    History *Create(Command &command, Console &console) override;
    History *Clone() override { return new WallHistoryOf(static_cast<Wall *>(LiveTarget()), quantity_); }

protected:
    List &TargetList() const override { return D::WallList::Instance(); }
    double Sample(ListNode &target) override { return Steps::Sample(static_cast<Wall &>(target), quantity_); }
};

template <class D>
WallHistoryOf<D>::WallHistoryOf(Wall *wall, std::int32_t code, bool prototype)
    : TargetHistory(Steps::Table(), code, wall, WallKind, prototype) {
    SetName(wallhistory::NameFormat, wall != nullptr ? IntToString(wall->id) : String());
}

template <class D> History *WallHistoryOf<D>::Create(Command &command, Console &console) {
    using namespace wallhistory;
    if (!NextIs(command, KwWall))
        return nullptr;
    const std::int32_t code = ParseQuantity(command);
    if (!NextIs(command, KwId))
        throw TVRExcept(IdRequired.Text());
    const std::int32_t id = command.Int();
    Wall *wall = FindWallOf<D>(id);
    if (wall == nullptr)
        throw TVRExcept(FormatMessageArgs(NoSuchWall.Text(), IntToString(id).Text()));
    console << FormatMessageArgs(PlaceLine.Text(), QuantityName(code), IntToString(id).Text()).Text() << '\n';
    return new WallHistoryOf(wall, code);
}
