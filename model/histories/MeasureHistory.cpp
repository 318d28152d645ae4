/*
 * Records one quantity of a measurement sphere as a history. Create reads the keyword, the
 * quantity and then the sphere, and builds a history that keeps the sphere as its target and the
 * quantity as a code. Position and Clone go through LiveTarget and so cope with a sphere that is
 * gone, while Sample hands the sphere and the code to SampleMeasure. The two free functions raise
 * the errors for a missing "id" and an unknown sphere.
 */
#include "model/histories/MeasureHistory.h"

#include "kernel/commands/Command.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/Body.h"
#include "model/histories/MeasureHistoryOf.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"

namespace {

const ModelCommandKeyword KwMeasure("measure");
const ModelGeneralMessage NameFormat("Measure %1 %2");
const ModelCommandKeyword KwId("id");
const ModelErrorMessage IdRequired("Must specify circle ID number");
const ModelErrorMessage NoSuchMeasure("Measure %1 does not exist");

// Entries keeps this order, so moving a row changes which quantity a code names. The rows are not
// uniform: "ed32" stands before "ed23", whereas the stresses and strains have 23 before 32.
const HistoryQuantity Quantities[] = {
    {"porosity", "Porosity"},   {"coord", "Coord. Num."},   {"sliding_fraction", "Sliding Fraction"},
    {"s11", "11-Stress"},       {"s22", "22-Stress"},       {"s12", "12-Stress"},
    {"s21", "21-Stress"},       {"s33", "33-Stress"},       {"s23", "23-Stress"},
    {"s32", "32-Stress"},       {"s13", "13-Stress"},       {"s31", "31-Stress"},
    {"ed11", "11-Strain Rate"}, {"ed22", "22-Strain Rate"}, {"ed12", "12-Strain Rate"},
    {"ed21", "21-Strain Rate"}, {"ed33", "33-Strain Rate"}, {"ed32", "32-Strain Rate"},
    {"ed23", "23-Strain Rate"}, {"ed13", "13-Strain Rate"}, {"ed31", "31-Strain Rate"},
    {"e11", "11-Strain"},       {"e22", "22-Strain"},       {"e12", "12-Strain"},
    {"e21", "21-Strain"},       {"e33", "33-Strain"},       {"e23", "23-Strain"},
    {"e32", "32-Strain"},       {"e13", "13-Strain"},       {"e31", "31-Strain"}};

// Must equal the number of rows above, 3 and then three sets of 9; Entries takes the address of
// that many.
constexpr std::int32_t QuantityTotal = 30;

const HistoryQuantity *const *Entries() {
    // Static because Table keeps the returned pointer for the whole run; a local array would be
    // gone after the return.
    static const HistoryQuantity *entries[QuantityTotal];
    for (std::int32_t i = 0; i < QuantityTotal; ++i)
        entries[i] = &Quantities[i];
    return entries;
}

const HistoryQuantityTable Table = {Entries(), QuantityTotal};

} // namespace

void RequireHistoryMeasureId(Command &command) {
    if (!ModelHistory::NextIs(command, KwId))
        throw TVRExcept(IdRequired.Text());
}

void RaiseNoHistoryMeasure(std::int32_t id) {
    throw TVRExcept(FormatMessageArgs(NoSuchMeasure.Text(), IntToString(id).Text()));
}

MeasureHistory::MeasureHistory(MeasureSphere *sphere, std::int32_t code, bool prototype)
    : TargetHistory(Table, code, sphere, MeasureKind, prototype) {
    // Without a sphere, as when a clone is made after its sphere has gone, the name is built with
    // an empty id.
    SetName(NameFormat, sphere != nullptr ? IntToString(sphere->id) : String());
}

History *MeasureHistory::Clone() {
    return new MeasureHistory(static_cast<MeasureSphere *>(LiveTarget()), quantity_);
}

History *MeasureHistory::Create(Command &command, Console &) {
    // Null tells that the line is not for this kind of history, and is answered before a quantity
    // is parsed.
    if (!NextIs(command, KwMeasure))
        return nullptr;
    // The quantity stands before "id" on the line, so it has to be read before the sphere is
    // looked up.
    const std::int32_t code = ParseQuantity(command);
    return new MeasureHistory(&HistoryMeasureOf<Dim3>(command), code);
}

bool MeasureHistory::Position(double place[3]) {
    const MeasureSphere *sphere = static_cast<MeasureSphere *>(LiveTarget());
    // On false the caller's array is left untouched.
    if (sphere == nullptr)
        return false;
    for (int i = 0; i < 3; ++i)
        place[i] = sphere->position.Component(i);
    return true;
}

List &MeasureHistory::TargetList() const { return MeasureList::Instance(); }

double MeasureHistory::Sample(ListNode &target) {
    return SampleMeasure(static_cast<MeasureSphere &>(target), quantity_);
}
