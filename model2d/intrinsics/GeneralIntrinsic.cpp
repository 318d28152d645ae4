/*
 * Supplies the plane's lists, energies and searches to the shared GeneralIntrinsicOf template,
 * then instantiates it to make the group. Objects cross this boundary as void pointers, with a
 * kind code beside them where the type matters.
 */
#include "model/intrinsics/GeneralIntrinsicOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/measures/MeasureList.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

// "multi_putCodeInExtra" has no effect in the plane.
template <> struct GeneralIntrinsicSteps<Dim2> {
    static void PutCodeInExtra(model2d::BrickModel &, const DurvValue &) {}

    static void *FirstMeasure() { return model2d::MeasureList::Instance().First(); }
    static int32_t HighestMeasureId() { return model2d::MeasureList::Instance().highestId; }
    static void *FindMeasure(int32_t id) { return FindMeasureOf<Dim2>(id); }
    static void *FirstClump() { return model2d::ClumpList::Instance().First(); }
    static int32_t HighestClumpId() { return model2d::ClumpList::Instance().highestId; }
    static double ContactStrainEnergy() { return model2d::ContactStrainEnergy(); }
    static double BondStrainEnergy() { return model2d::BondStrainEnergy(); }

    static void *NearestBall(const DurvValue *arguments) {
        // Reads two arguments as x and y, so the caller must pass an array of at least two.
        return FindNearestBall<Dim2>(Vector2D(arguments[0].GetFloat(), arguments[1].GetFloat()));
    }

    // The cast from void is unchecked, so kind must tell the truth: ContactKindCode means a
    // Contact, and any other value is taken as a Body.
    static bool RangeHolds(const Range &range, void *object, int32_t kind) {
        // No object counts as held, which also keeps the dereferences below off null.
        if (object == nullptr)
            return true;
        if (kind == ContactKindCode)
            return model2d::RangeContains(&range, *static_cast<model2d::Contact *>(object));
        return model2d::RangeAccepts(&range, *static_cast<model2d::Body *>(object));
    }
};

template class GeneralIntrinsicOf<Dim2>;

IntrinsicGroup model2d::MakeGeneralIntrinsics() { return GeneralIntrinsicOf<Dim2>::MakeGroup(); }
