#include "model/bodies/ModelKind.h"
#include "model/clumps/ClumpIntrinsic.h"
#include "model/measures/MeasureIntrinsic.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"

#include <memory>

namespace model2d {

namespace {

// A name of a group whose objects the plane does not make yet (measurement circles, clumps): no
// pointer names one, so every read and assignment refuses its object argument as a null or foreign
// pointer. The groups hold their places and ids in the registry until the plane's objects come.
class AbsentObjectIntrinsic : public DurvIntrinsic {
public:
    AbsentObjectIntrinsic(const ModelIntrinsicRow &row, const char *category, int32_t kind)
        : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", category, row.dimension),
          kind_(kind) {}

    void Get(IntrinsicRequest &request) override { ModelIntrinsic::Object(request, kind_, *this); }
    void Set(IntrinsicRequest &request) override { ModelIntrinsic::Object(request, kind_, *this); }

private:
    int32_t kind_;
};

IntrinsicGroup MakeGroup(std::span<const ModelIntrinsicRow> rows, const char *category, int32_t kind) {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : rows)
        group.push_back(std::make_unique<AbsentObjectIntrinsic>(row, category, kind));
    return group;
}

} // namespace

IntrinsicGroup MakeMeasureIntrinsics() {
    return MakeGroup(MeasureIntrinsicRows(), MeasureIntrinsicCategory(), MeasureKind);
}

IntrinsicGroup MakeClumpIntrinsics() {
    return MakeGroup(ClumpIntrinsicRows(), ClumpIntrinsicCategory(), ClumpKind);
}

} // namespace model2d
