/*
 * Supplies the three-dimensional steps of the ball intrinsics: spin, moments, rotation fixity,
 * clump follow-ups, net power and stress. The shared Get and Set call them with the ball they
 * resolved, and the explicit instantiation compiles that template here. Ball deletion sits here
 * too, and settles the ball's images before it frees the ball.
 */
#include "model/balls/BallIntrinsic.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"

using namespace ballintrinsic;

template <> struct BallIntrinsicSteps<Dim3> {
    static double *Rotation(Ball &ball, int32_t id, const IntrinsicRequest &request) {
        using Access = VectorAccess<Vector3D &(*)(Ball &)>;
        static const Access Rotations[] = {
            {BRxvel, 3, BVrvel, [](Ball &b) -> Vector3D & { return b.Spin(); }},
            {BXmom, 3, BVmom, [](Ball &b) -> Vector3D & { return b.Moment(); }},
            {BXmap, 3, BVmap, [](Ball &b) -> Vector3D & { return b.AppliedMoment(); }},
        };
        for (const Access &access : Rotations) {
            if (id >= access.first && id < access.first + access.count)
                return &access.field(ball).Component(id - access.first);
            if (id == access.byIndex)
                return &access.field(ball).Component(ModelIntrinsic::Component(request, 1));
        }
        // The ids of b_rvel, b_mom, b_map and b_rot have no entry in the table, so they end here
        // as null.
        return nullptr;
    }

    static uint8_t *SpinFixity(Ball &ball, int32_t id, const IntrinsicRequest &request, int32_t &axis) {
        if (id >= BRxfix && id <= BRzfix)
            axis = id - BRxfix;
        else if (id == BVrfix)
            axis = ModelIntrinsic::Component(request, 1);
        else
            return nullptr;
        return &ball.SpinFixed()[axis];
    }

    // The axis counts from 0, while SetFix is given 1 to 3 for translation and 4 to 6 for
    // rotation: rotation about axis 2 goes out as 6.
    static void FixClump(Ball &ball, bool rotation, int32_t axis, uint8_t flag) {
        if (ball.clump != nullptr)
            ball.clump->SetFix(rotation ? axis + 4 : axis + 1, flag);
    }

    static void AverageClumpDamping(Ball &ball) {
        if (ball.clump != nullptr)
            ball.clump->AverageDamping();
    }

    static double NetPower(const BallThermal &reservoir, const Ball &ball) {
        return reservoir.NetPower(ball);
    }

    static void Stress(const Ball &ball, IntrinsicRequest &request) {
        double sigma[3][3];
        ball.Stress(sigma);
        FillStress(request, sigma);
    }

    static void Delete(Ball &ball) { DeleteBallNow(ball); }
};

template class BallIntrinsicOf<Dim3>;

IntrinsicGroup MakeBallIntrinsics() { return BallIntrinsic::MakeGroup(); }

void DeleteBallNow(Ball &ball) {
    // Comes before any change, so a refusal leaves the ball and its images as they were.
    RefuseBallDeletionInContactCallback();
    // A master's images go with it, and an image leaves its master's chain, so that no chain keeps
    // a deleted ball or loses the images it held.
    if (ball.IsChainedImage())
        ball.LeaveImageChain();
    ball.DeleteImages();
    ball.Remove();
    delete &ball;
    NotifyBallsChanged();
}
