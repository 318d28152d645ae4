#include "kernel/commands/Command.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"
#include "model/histories/ModelHistory.h"
#include "model/measures/MeasureList.h"
#include "model2d/histories/PlaneHistories.h"

namespace model2d {

namespace {

const ModelCommandKeyword KwMeasure("measure");
const ModelCommandKeyword KwId("id");
const ModelErrorMessage IdRequired("Must specify circle ID number");
const ModelErrorMessage NoSuchCircle("Measure %1 does not exist");

const HistoryQuantity Quantities[] = {
    {"porosity", "Porosity"},   {"coord", "Coord. Num."},   {"sliding_fraction", "Sliding Fraction"},
    {"s11", "11-Stress"},       {"s22", "22-Stress"},       {"s12", "12-Stress"},
    {"s21", "21-Stress"},       {"ed11", "11-Strain Rate"}, {"ed22", "22-Strain Rate"},
    {"ed12", "12-Strain Rate"}, {"ed21", "21-Strain Rate"}, {"e11", "11-Strain"},
    {"e22", "22-Strain"},       {"e12", "12-Strain"},       {"e21", "21-Strain"}};

// Codes 8 to 12 and 17 to 21 (the components of space) sample nothing.
const HistoryQuantity *const Entries[] = {
    &Quantities[0],  &Quantities[1],  &Quantities[2],  &Quantities[3],  &Quantities[4],
    &Quantities[5],  &Quantities[6],  nullptr,         nullptr,         nullptr,
    nullptr,         nullptr,         &Quantities[7],  &Quantities[8],  &Quantities[9],
    &Quantities[10], nullptr,         nullptr,         nullptr,         nullptr,
    nullptr,         &Quantities[11], &Quantities[12], &Quantities[13], &Quantities[14]};

const HistoryQuantityTable Table = {Entries, 25};

// A quantity of one measurement circle of the plane. The plane makes no circles yet: a history names
// none, so every "history measure" line ends in "Measure %1 does not exist" once its quantity is read.
class MeasureHistory : public TargetHistory {
public:
    static constexpr std::int32_t Type = 104;

    explicit MeasureHistory(bool prototype) : TargetHistory(Table, 0, nullptr, MeasureKind, prototype) {}

    std::int32_t TypeId() override { return Type; }
    History *Create(Command &command, Console &) override {
        if (!NextIs(command, KwMeasure))
            return nullptr;
        ParseQuantity(command);
        if (!NextIs(command, KwId))
            throw TVRExcept(IdRequired.Text());
        throw TVRExcept(FormatMessageArgs(NoSuchCircle.Text(), IntToString(command.Int()).Text()));
    }
    History *Clone() override { return new MeasureHistory(false); }
    bool PositionIs2D() override { return true; }

protected:
    // The list the plane keeps empty until its circles come.
    List &TargetList() const override { return MeasureList::Instance(); }
    double Sample(ListNode &) override { return 0.0; }
};

} // namespace

void RegisterMeasureHistoryPrototype() { static MeasureHistory measure(true); }

} // namespace model2d
