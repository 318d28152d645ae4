#pragma once

#include "model/histories/ModelHistory.h"

class MeasureSphere;

// A quantity of one measurement sphere: porosity, coordination number, sliding fraction, a
// stress or strain-rate component; the strain components sample 0.
class MeasureHistory : public TargetHistory {
public:
    static constexpr std::int32_t Type = 104;

    MeasureHistory(MeasureSphere *sphere, std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    // "measure" <quantity> "id" n.
    History *Create(Command &command, Console &console) override;
    History *Clone() override;
    // The sphere's centre while it exists.
    bool Position(double place[3]) override;

protected:
    List &TargetList() const override;
    double Sample(ListNode &target) override;
};
