#pragma once

#include "model/histories/ModelHistory.h"

// One of the model's energy accounts; the strain and bond energies are computed at each sample.
class EnergyHistory : public ModelHistory {
public:
    static constexpr std::int32_t Type = 102;

    EnergyHistory(std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    double Value() override;
    // "energy" <quantity>.
    History *Create(Command &command, Console &console) override;
    History *Clone() override { return new EnergyHistory(quantity_); }
};

// A diagnostic of the run: mean contact force, mean unbalanced force, the "solve" ratios.
class DiagnosticHistory : public ModelHistory {
public:
    static constexpr std::int32_t Type = 103;

    DiagnosticHistory(std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    double Value() override;
    // "diagnostic" <quantity>.
    History *Create(Command &command, Console &console) override;
    History *Clone() override { return new DiagnosticHistory(quantity_); }
};
