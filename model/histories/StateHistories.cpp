/*
 * Samples values of the whole model, so these histories have no target to watch or relink.
 * Creation takes the kind's keyword, then turns the quantity keyword into a code through the
 * kind's table; each sample switches on that code. Most values are read from the shared model
 * state, while strain energy, bond energy and the thermal ratio are obtained by calls made at the
 * sample.
 */
#include "model/histories/StateHistories.h"

#include "model/contacts/bonds/ParallelBond.h"
#include "model/cycle/ModelState.h"
#include "model/thermal/ThermalModel.h"

namespace {

const ModelCommandKeyword KwEnergy("energy");
const ModelCommandKeyword KwDiagnostic("diagnostic");

// Each value is the quantity's place in its table plus one, so the enums and the tables must keep
// the same order: "strain" is entry 2 and Strain is 3.
enum EnergyCode { Kinetic = 1, Frictional, Strain, BodyWork, BoundaryWork, Bond };
enum DiagnosticCode { MeanContactForce = 1, MeanUnbalanced, MechanicalRatio, ThermalRatio };

const HistoryQuantity Energies[] = {{"kinetic", "Kinetic Energy"},   {"frictional", "Friction Energy"},
                                    {"strain", "Strain Energy"},     {"body", "Body Energy"},
                                    {"boundary", "Boundary Energy"}, {"bond", "Bond Str. Energy"}};
const HistoryQuantity *const EnergyEntries[] = {&Energies[0], &Energies[1], &Energies[2],
                                                &Energies[3], &Energies[4], &Energies[5]};
// The count bounds every lookup of entries[code - 1], so it must equal the number of entries.
const HistoryQuantityTable EnergyTable = {EnergyEntries, 6};

const HistoryQuantity Diagnostics[] = {{"mcf", "Mean Contact Force"},
                                       {"muf", "Mean Unbalanced Force"},
                                       {"smr", "SOLVE mechanical ratio"},
                                       {"str", "SOLVE thermal ratio"}};
const HistoryQuantity *const DiagnosticEntries[] = {&Diagnostics[0], &Diagnostics[1], &Diagnostics[2],
                                                    &Diagnostics[3]};
const HistoryQuantityTable DiagnosticTable = {DiagnosticEntries, 4};

} // namespace

EnergyHistory::EnergyHistory(std::int32_t code, bool prototype) : ModelHistory(EnergyTable, code, prototype) {
    name = QuantityName(code);
}

History *EnergyHistory::Create(Command &command, Console &) {
    // Works on a prototype whose own code is 0, because parsing reads the table and not quantity_.
    // Null tells the caller that the command names another kind.
    return NextIs(command, KwEnergy) ? new EnergyHistory(ParseQuantity(command)) : nullptr;
}

double EnergyHistory::Value() {
    const ModelState &state = ModelState::Instance();
    switch (quantity_) {
    case Kinetic:
        return state.kineticEnergy;
    case Frictional:
        return state.frictionEnergy;
    case Strain:
        return ContactStrainEnergy();
    case BodyWork:
        return state.bodyWork;
    case BoundaryWork:
        return state.boundaryWork;
    case Bond:
        return BondStrainEnergy();
    // Reached by the prototype's code 0.
    default:
        return 0.0;
    }
}

DiagnosticHistory::DiagnosticHistory(std::int32_t code, bool prototype)
    : ModelHistory(DiagnosticTable, code, prototype) {
    name = QuantityName(code);
}

History *DiagnosticHistory::Create(Command &command, Console &) {
    return NextIs(command, KwDiagnostic) ? new DiagnosticHistory(ParseQuantity(command)) : nullptr;
}

double DiagnosticHistory::Value() {
    const ModelState &state = ModelState::Instance();
    switch (quantity_) {
    case MeanContactForce:
        return state.meanContactForce;
    case MeanUnbalanced:
        return state.meanUnbalanced;
    case MechanicalRatio:
        return state.MechanicalRatio();
    case ThermalRatio: {
        const ThermalModel *thermal = CurrentThermalModel();
        // A run without a thermal model samples 0 here; otherwise the ratio follows the mode set
        // in the model state.
        return thermal != nullptr ? thermal->Ratio(state.solveRatioMode) : 0.0;
    }
    default:
        return 0.0;
    }
}
