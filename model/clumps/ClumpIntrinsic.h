#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

#include <span>

class Clump;

// A clump's kinematics and the building of clumps from balls (ids 6000 to 6028); the first argument
// is the clump.
class ClumpIntrinsic : public DurvIntrinsic {
public:
    explicit ClumpIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    void Add(IntrinsicRequest &request) const;
    void Release(IntrinsicRequest &request) const;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeClumpIntrinsics();

// The group's rows in table order and its category, which grn2d registers as well.
std::span<const ModelIntrinsicRow> ClumpIntrinsicRows();
const char *ClumpIntrinsicCategory();
