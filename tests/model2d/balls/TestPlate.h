#pragma once

#include "model2d/balls/Ball.h"

#include <cstdint>

namespace model2d {

// A general-ball type of the plane for the tests alone.
class TestPlate : public GeneralBall {
public:
    static constexpr int32_t PlateTypeId = 7101;

    TestPlate(int32_t id, bool registered) : GeneralBall(id, registered) {}
    int32_t TypeId() override { return PlateTypeId; }
    GeneralBall *Create(int32_t id) override { return new TestPlate(id, false); }
    const char *TypeName() const override { return "plate"; }
};

// The type's prototype, registered once for the process.
inline void RegisterTestPlate() { static TestPlate prototype(0, true); }

} // namespace model2d
