#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

// The state of a contact's parallel bond (ids 5000 to 5018); the first argument is a contact that
// has one.
class BondIntrinsic : public DurvIntrinsic {
public:
    explicit BondIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    double &Field(IntrinsicRequest &request) const;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeBondIntrinsics();
