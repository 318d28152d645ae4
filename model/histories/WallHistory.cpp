#include "model/histories/WallHistory.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

namespace {

const ModelCommandKeyword KwWall("wall");
const ModelCommandKeyword KwId("id");
const ModelGeneralMessage NameFormat("Wall %1 %2");
const ModelGeneralMessage PlaceLine("History of %1 at Wall %2");
const ModelErrorMessage IdRequired("Must specify wall ID number");
const ModelErrorMessage NoSuchWall("Wall %1 does not exist");

enum Code { FirstForce = 1, FirstMoment = 5, Power = 8 };

const HistoryQuantity Quantities[] = {
    {"xforce", "X-Force"},   {"yforce", "Y-Force"},   {"zforce", "Z-Force"}, {"xmoment", "X-Moment"},
    {"ymoment", "Y-Moment"}, {"zmoment", "Z-Moment"}, {"power", "Power"}};

// Code 4 samples nothing.
const HistoryQuantity *const Entries[] = {&Quantities[0], &Quantities[1], &Quantities[2], nullptr,
                                          &Quantities[3], &Quantities[4], &Quantities[5], &Quantities[6]};

const HistoryQuantityTable Table = {Entries, 8};

} // namespace

WallHistory::WallHistory(Wall *wall, std::int32_t code, bool prototype)
    : TargetHistory(Table, code, wall, WallKind, prototype) {
    SetName(NameFormat, wall != nullptr ? IntToString(wall->id) : String());
}

History *WallHistory::Clone() { return new WallHistory(static_cast<Wall *>(LiveTarget()), quantity_); }

History *WallHistory::Create(Command &command, Console &console) {
    if (!NextIs(command, KwWall))
        return nullptr;
    const std::int32_t code = ParseQuantity(command);
    if (!NextIs(command, KwId))
        throw TVRExcept(IdRequired.Text());
    const std::int32_t id = command.Int();
    Wall *wall = FindWall(id);
    if (wall == nullptr)
        throw TVRExcept(FormatMessageArgs(NoSuchWall.Text(), IntToString(id).Text()));
    console << FormatMessageArgs(PlaceLine.Text(), QuantityName(code), IntToString(id).Text()).Text() << '\n';
    return new WallHistory(wall, code);
}

List &WallHistory::TargetList() const { return WallList::Instance(); }

double WallHistory::Sample(ListNode &target) {
    const Wall &wall = static_cast<Wall &>(target);
    if (quantity_ >= FirstForce && quantity_ < FirstForce + 3)
        return wall.force.Component(quantity_ - FirstForce);
    if (quantity_ >= FirstMoment && quantity_ < FirstMoment + 3)
        return wall.moment.Component(quantity_ - FirstMoment);
    if (quantity_ == Power)
        return wall.velocity.Dot(wall.force) + wall.spin.Dot(wall.moment);
    return 0.0;
}
