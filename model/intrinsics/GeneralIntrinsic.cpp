/*
 * Supplies the three-dimensional steps that the shared general intrinsic handlers call, then
 * instantiates those handlers and hands out their group. The list and energy steps pass straight
 * on to the model's lists and free functions, while the nearest-ball, range and brick steps first
 * turn DURV values or untyped pointers into model types. No step keeps state of its own.
 */
#include "model/intrinsics/GeneralIntrinsic.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/measures/MeasureList.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

template <> struct GeneralIntrinsicSteps<Dim3> {
    // Extra value `index` of every ball the process owns: 2 for a ball of list 1, else 1.
    static void PutCodeInExtra(BrickModel &bricks, const DurvValue &index) {
        bricks.VisitOwnBalls([&index](Ball &ball, int32_t list) {
            ModelIntrinsic::Extra(ball.ExtraValues(), index).SetInt(list == 1 ? 2 : 1);
        });
    }

    static void *FirstMeasure() { return MeasureList::Instance().First(); }
    static int32_t HighestMeasureId() { return MeasureList::Instance().highestId; }
    // The leading :: is needed: unqualified, the name would find this member and call itself
    // without end. The two energy steps below depend on it too.
    static void *FindMeasure(int32_t id) { return ::FindMeasure(id); }
    static void *FirstClump() { return ClumpList::Instance().First(); }
    static int32_t HighestClumpId() { return ClumpList::Instance().highestId; }
    static double ContactStrainEnergy() { return ::ContactStrainEnergy(); }
    static double BondStrainEnergy() { return ::BondStrainEnergy(); }

    static void *NearestBall(const DurvValue *arguments) {
        const Vector3D point(arguments[0].GetFloat(), arguments[1].GetFloat(), arguments[2].GetFloat());
        return FindNearestBall<Dim3>(point);
    }

    // The range's verdict on an object of a kind that "inrange" takes; a null object is accepted.
    static bool RangeHolds(const Range &range, void *object, int32_t kind) {
        if (object == nullptr)
            return true;
        switch (kind) {
        case ContactKindCode: {
            Contact *contact = static_cast<Contact *>(object);
            return range.Contains(contact->Point(), contact);
        }
        case ClumpKind: {
            Clump *clump = static_cast<Clump *>(object);
            return range.Contains(clump->centre, clump);
        }
        default: {
            // InRange lets through only balls, walls and old walls besides the two kinds above.
            // The cast itself checks nothing, so kind must truly describe the object.
            Body *body = static_cast<Body *>(object);
            Vector3D position;
            body->Position(position);
            return range.Contains(position, body);
        }
        }
    }
};

// Has to follow the specialization above, because the handlers' bodies use its members.
template class GeneralIntrinsicOf<Dim3>;

IntrinsicGroup MakeGeneralIntrinsics() { return GeneralIntrinsic::MakeGroup(); }
