/*
 * Records one quantity of a measurement circle as a history. A prototype without a circle is
 * registered once; its Create turns a matching command into a history bound to a circle, and Clone
 * makes another for the same circle and quantity. The circle is reached through LiveTarget, which
 * can give null, so the code that uses it has to allow for a circle that is gone.
 */
#include "kernel/commands/Command.h"
#include "model/bodies/ModelKind.h"
#include "model/histories/MeasureHistoryOf.h"
#include "model/histories/ModelHistory.h"
#include "model2d/histories/PlaneHistories.h"
#include "model2d/measures/MeasureList.h"

namespace model2d {

namespace {

const ModelCommandKeyword KwMeasure("measure");
const ModelGeneralMessage NameFormat("Measure %1 %2");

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

// The 25 counts the empty places too: there are 15 quantities, but e21 sits at index 24 and so has
// code 25.
const HistoryQuantityTable Table = {Entries, 25};

// A quantity of one measurement circle: porosity, coordination number, sliding fraction, a stress
// or strain-rate component; the strain codes sample 0.
class MeasureHistory : public TargetHistory {
public:
    static constexpr std::int32_t Type = 104;

    MeasureHistory(MeasureCircle *circle, std::int32_t code, bool prototype = false)
        : TargetHistory(Table, code, circle, MeasureKind, prototype) {
        // The prototype has no circle and a clone's may be gone, so the id is read only from a
        // non-null pointer; otherwise the name gets an empty string.
        SetName(NameFormat, circle != nullptr ? IntToString(circle->id) : String());
    }

    std::int32_t TypeId() override { return Type; }
    // "measure" <quantity> "id" n.
    History *Create(Command &command, Console &) override {
        if (!NextIs(command, KwMeasure))
            return nullptr;
        // Parsed in its own statement because the quantity precedes the id in the command, and the
        // order in which constructor arguments are evaluated is not fixed.
        const std::int32_t code = ParseQuantity(command);
        return new MeasureHistory(&HistoryMeasureOf<Dim2>(command), code);
    }
    History *Clone() override {
        return new MeasureHistory(static_cast<MeasureCircle *>(LiveTarget()), quantity_);
    }
    // (x, y, 0) of the circle's centre while it exists.
    bool Position(double place[3]) override {
        const auto *circle = static_cast<MeasureCircle *>(LiveTarget());
        // Without a circle the caller's array is left unwritten, so place holds a position only
        // when the result is true.
        if (circle == nullptr)
            return false;
        place[0] = circle->center.x;
        place[1] = circle->center.y;
        place[2] = 0.0;
        return true;
    }
    bool PositionIs2D() override { return true; }

protected:
    List &TargetList() const override { return MeasureList::Instance(); }
    double Sample(ListNode &target) override {
        return SampleMeasure(static_cast<MeasureCircle &>(target), quantity_);
    }
};

} // namespace

// The local static is built on the first call and lasts until the program ends; later calls do
// nothing.
void RegisterMeasureHistoryPrototype() { static MeasureHistory measure(nullptr, 0, true); }

} // namespace model2d
