#pragma once

// The clump names written once for both programs, over the clumps of a dimension D; the including
// file knows D's clump, ball and clump list. Spin and moment are vectors in space ("cl_rxvel",
// "cl_xmom" ...) and scalars in the plane ("cl_rvel", "cl_mom").

#include "model/bodies/ModelKind.h"
#include "model/clumps/ClumpIntrinsic.h"
#include "model/clumps/ClumpListOf.h"
#include "model/intrinsics/ModelIntrinsic.h"

#include <memory>

namespace clumpintrinsic {

enum ClumpId : int32_t {
    ClAdd = 6000,
    ClRel,
    ClId,
    ClNext,
    ClList,
    ClX,
    ClY,
    ClZ,
    ClPos,
    ClXfob,
    ClYfob,
    ClZfob,
    ClVfob,
    ClExtra,
    ClVpos,
    ClXvel,
    ClYvel,
    ClZvel,
    ClVvel,
    ClRxvel,
    ClRyvel,
    ClRzvel,
    ClRvel,
    ClVrvel,
    ClMom,
    ClXmom,
    ClYmom,
    ClZmom,
    ClVmom,
};

// A null pointer or the integer 0 as the clump of "cl_add": a new clump is wanted. Any other value
// that is not a clump is a bad argument there, not a failed conversion.
inline bool NamesNoClump(const DurvValue &value) {
    if (value.type == DurvValue::TypePointer)
        return value.payload.pointer == nullptr;
    return value.type == DurvValue::TypeInt && value.payload.i == 0;
}

} // namespace clumpintrinsic

template <class D> class ClumpIntrinsicOf : public ModelRowIntrinsic {
public:
    using Clump = typename D::Clump;
    using Ball = typename D::Ball;

    explicit ClumpIntrinsicOf(const ModelIntrinsicRow &row)
        : ModelRowIntrinsic(row, ClumpIntrinsicCategory()) {}

    // Builds the group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup() { return MakeIntrinsicGroup<ClumpIntrinsicOf>(ClumpIntrinsicRows()); }

    void Get(IntrinsicRequest &request) override {
        using namespace clumpintrinsic;
        if (id == ClAdd)
            return Add(request);
        Clump &clump = ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
        DurvValue &value = request.value;
        if (const double *component = Component(clump, request))
            return value.SetFloat(*component);
        switch (id) {
        case ClRel:
            return Release(request);
        case ClId:
            return value.SetInt(clump.id);
        case ClNext:
            return value.SetPointer(ClumpListOf<D>::Next(&clump), ClumpKind);
        case ClList:
            return value.SetPointer(static_cast<void *>(clump.firstBall), BallKind);
        case ClExtra:
            return value.Assign(ModelIntrinsic::Extra(clump.extras, request.arguments[1]));
        }
    }

    void Set(IntrinsicRequest &request) override {
        Clump &clump = ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
        if (id == clumpintrinsic::ClExtra)
            return ModelIntrinsic::Extra(clump.extras, request.arguments[1]).Assign(request.value);
        if (double *component = Component(clump, request))
            *component = request.value.GetFloat();
    }

private:
    // A vector of the clump by component: the x, y (z) names take it by their place from the
    // first, the "v" names (two for the position) by argument 2.
    template <class Vector>
    double *VectorComponent(Vector &v, int32_t first, int32_t byIndex, int32_t alsoByIndex,
                            const IntrinsicRequest &request) const {
        if (id >= first && id < first + D::Axes)
            return &v.Component(id - first);
        if (id == byIndex || id == alsoByIndex)
            return &v.Component(ModelIntrinsic::Component(request, 1, D::Axes));
        return nullptr;
    }

    double *Component(Clump &clump, const IntrinsicRequest &request) const {
        using namespace clumpintrinsic;
        for (double *c : {VectorComponent(clump.centre, ClX, ClPos, ClVpos, request),
                          VectorComponent(clump.force, ClXfob, ClVfob, 0, request),
                          VectorComponent(clump.velocity, ClXvel, ClVvel, 0, request)})
            if (c != nullptr)
                return c;
        if constexpr (D::Axes == 3) {
            if (double *c = VectorComponent(clump.spin, ClRxvel, ClVrvel, 0, request))
                return c;
            return VectorComponent(clump.moment, ClXmom, ClVmom, 0, request);
        } else {
            return id == ClRvel ? &clump.spin : id == ClMom ? &clump.moment : nullptr;
        }
    }

    void Add(IntrinsicRequest &request) const {
        using namespace clumpintrinsic;
        Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this, 1);
        const DurvValue &first = request.arguments[0];
        if (!NamesNoClump(first) && (first.type != DurvValue::TypePointer || first.kind != ClumpKind))
            ModelIntrinsic::BadArgument(1, *this);
        Clump *clump =
            NamesNoClump(first) ? new Clump(0) : &ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
        clump->AddBall(ball);
        request.value.SetPointer(static_cast<void *>(clump), ClumpKind);
    }

    void Release(IntrinsicRequest &request) const {
        Clump &clump = ModelIntrinsic::Object<Clump>(request, ClumpKind, *this);
        Ball &ball = ModelIntrinsic::Object<Ball>(request, BallKind, *this, 1);
        if (ball.clump == &clump)
            clump.RemoveBall(ball);
        request.value.SetInt(0);
    }
};
