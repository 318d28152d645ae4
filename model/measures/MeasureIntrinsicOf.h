#pragma once

// The measurement-region names written once for both programs, over the regions of a dimension D;
// the including file knows D's region and list. The first argument is the region.

#include "model/bodies/ModelKind.h"
#include "model/intrinsics/ModelIntrinsic.h"
#include "model/measures/MeasureIntrinsic.h"
#include "model/measures/MeasureListOf.h"

#include <memory>

namespace measureintrinsic {

enum MeasureId : int32_t {
    Measure = 4000,
    MCoord,
    MPoros,
    MSfrac,
    MS11,
    MS12,
    MS21,
    MS22,
    MS13,
    MS31,
    MS23,
    MS32,
    MS33,
    MEd11,
    MEd12,
    MEd21,
    MEd22,
    MEd13,
    MEd31,
    MEd23,
    MEd32,
    MEd33,
    MX,
    MY,
    MZ,
    MVpos,
    MRad,
    MId,
    MNext,
};

// Row and column (from 0) of the tensor components in id order: 11 12 21 22 13 31 23 32 33.
inline constexpr int32_t TensorRow[] = {0, 0, 1, 1, 0, 2, 1, 2, 2};
inline constexpr int32_t TensorColumn[] = {0, 1, 0, 1, 2, 0, 2, 1, 2};

// A component of a sphere's 3 × 3 tensor or of a circle's 2 × 2 one (11, 12, 21, 22).
inline double TensorComponent(const double (&tensor)[3][3], int32_t k) {
    return tensor[TensorRow[k]][TensorColumn[k]];
}
inline double TensorComponent(const double (&tensor)[4], int32_t k) {
    return tensor[2 * TensorRow[k] + TensorColumn[k]];
}

} // namespace measureintrinsic

template <class D> class MeasureIntrinsicOf : public ModelRowIntrinsic {
public:
    using Region = typename D::Measure;

    explicit MeasureIntrinsicOf(const ModelIntrinsicRow &row)
        : ModelRowIntrinsic(row, MeasureIntrinsicCategory()) {}

    // Builds the group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup() {
        return MakeIntrinsicGroup<MeasureIntrinsicOf>(MeasureIntrinsicRows());
    }

    void Get(IntrinsicRequest &request) override {
        using namespace measureintrinsic;
        Region &region = ModelIntrinsic::Object<Region>(request, MeasureKind, *this);
        DurvValue &value = request.value;
        if (id >= MS11 && id <= MS33)
            return value.SetFloat(TensorComponent(region.stress, id - MS11));
        if (id >= MEd11 && id <= MEd33)
            return value.SetFloat(TensorComponent(region.strainRate, id - MEd11));
        if (id >= MX && id < MX + D::Axes)
            return value.SetFloat(region.Centre().Component(id - MX));
        switch (id) {
        case Measure:
            Compute(region, request.arguments[1].GetIntInRange(1, 5));
            return value.SetInt(0);
        case MCoord:
            region.ComputeCoordination();
            return value.SetFloat(region.coordination);
        case MPoros:
            region.ComputePorosity();
            return value.SetFloat(region.porosity);
        case MSfrac:
            region.ComputeSlidingFraction();
            return value.SetFloat(region.slidingFraction);
        case MVpos:
            return value.SetFloat(region.Centre().Component(ModelIntrinsic::Component(request, 1, D::Axes)));
        case MRad:
            return value.SetFloat(region.radius);
        case MId:
            return value.SetInt(region.id);
        case MNext:
            return value.SetPointer(MeasureListOf<D>::Next(&region), MeasureKind);
        }
    }

    void Set(IntrinsicRequest &request) override {
        using namespace measureintrinsic;
        Region &region = ModelIntrinsic::Object<Region>(request, MeasureKind, *this);
        const double value = request.value.GetFloat();
        if (id >= MX && id < MX + D::Axes)
            region.Centre().Component(id - MX) = value;
        else if (id == MVpos)
            region.Centre().Component(ModelIntrinsic::Component(request, 1, D::Axes)) = value;
        else if (id == MRad) {
            RefuseMeasureRadius(value);
            region.radius = value;
        }
        // A moved or resized region computes its averages again, even within the same step.
        region.Invalidate();
    }

private:
    // "measure" codes 1 and 4 bring porosity and stress up to date, 2 and 5 the strain rate.
    static void Compute(Region &region, int32_t code) {
        if (code == 1 || code == 4) {
            region.ComputePorosity();
            region.ComputeStress();
        } else if (code == 2 || code == 5) {
            region.ComputeStrainRate();
        }
    }
};
