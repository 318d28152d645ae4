#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

// The model-wide quantities: list heads, look-ups, gravity, time, energies, thermal settings, the
// brick model and the cell space (ids 1000 to 1106).
class GeneralIntrinsic : public DurvIntrinsic {
public:
    explicit GeneralIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    void GetCellSpace(DurvValue &value) const;
    void GetThermal(IntrinsicRequest &request);
    void SetThermal(IntrinsicRequest &request);
    void GetBrick(IntrinsicRequest &request);
    void InRange(IntrinsicRequest &request);
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeGeneralIntrinsics();
