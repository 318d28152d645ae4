/*
 * Fills in the steps that differ in the plane for the shared BallIntrinsicOf template, which is
 * instantiated here and makes the group. The rotation steps hand out addresses of the disk's own
 * fields, or null for an id they do not know. The clump steps pass a change on only when the disk
 * belongs to a clump. Deletion is the one step that must keep a strict order, as it unhooks the
 * disk from image chains before freeing it.
 */
#include "model/balls/BallIntrinsicOf.h"
#include "model/contacts/ContactServices.h"
#include "model/thermal/ThermalOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/contacts/Contact.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/Wall.h"

using namespace ballintrinsic;

// The disk's rotation is a scalar about the axis normal to the plane.
template <> struct BallIntrinsicSteps<Dim2> {
    using Ball = model2d::Ball;

    static void LeaveSourceChain(Ball &image) {
        using model2d::BallList;
        for (Ball *source = BallList::Instance().First(); source != nullptr; source = BallList::Next(source))
            for (Ball **link = &source->images; *link != nullptr; link = &(*link)->images)
                if (*link == &image) {
                    *link = image.images;
                    // Cut the link so that the image no longer leads to the images behind it,
                    // which stay with the source: deleting A from source, A, B leaves source, B.
                    image.images = nullptr;
                    return;
                }
    }

    static double *Rotation(Ball &ball, int32_t id, const IntrinsicRequest &) {
        switch (id) {
        case BRvel:
            return &ball.spin;
        case BMom:
            return &ball.moment;
        case BMap:
            return &ball.appliedMoment;
        case BRot:
            return &ball.angle;
        default:
            return nullptr;
        }
    }

    static uint8_t *SpinFixity(Ball &ball, int32_t id, const IntrinsicRequest &, int32_t &axis) {
        axis = 0;
        // One axis turns in the plane, so axis is 0 whatever the id, and null answers an id other
        // than BRfix.
        return id == BRfix ? &ball.spinFixed : nullptr;
    }

    // The clump's axes: 1 x, 2 y, 3 the spin.
    static void FixClump(Ball &ball, bool rotation, int32_t axis, uint8_t flag) {
        // Translation axis 1 becomes the clump's 2; a rotation becomes 3 whatever axis holds.
        if (ball.clump != nullptr)
            ball.clump->SetFix(rotation ? 3 : axis + 1, flag);
    }
    static void AverageClumpDamping(Ball &ball) {
        if (ball.clump != nullptr)
            ball.clump->AverageDamping();
    }
    static double NetPower(const BallThermal &reservoir, const Ball &ball) {
        return ThermalOf<Dim2>::NetPower(reservoir, ball);
    }

    static void Stress(const Ball &ball, IntrinsicRequest &request) {
        double flat[4];
        ball.Stress(flat);
        // The flat array runs row by row: flat[2] becomes sigma[1][0].
        const double sigma[2][2] = {{flat[0], flat[1]}, {flat[2], flat[3]}};
        FillStress(request, sigma);
    }

    // A source's periodic images go with it, and an image leaves its source's chain, so that no chain
    // keeps a deleted disk.
    static void Delete(Ball &ball) {
        // Refuse first, while nothing has been unhooked yet.
        RefuseBallDeletionInContactCallback();
        if (ball.IsChainedImage())
            LeaveSourceChain(ball);
        ball.DeleteImages();
        ball.Remove();
        delete &ball;
        NotifyBallsChanged();
    }
};

template class BallIntrinsicOf<Dim2>;

IntrinsicGroup model2d::MakeBallIntrinsics() { return BallIntrinsicOf<Dim2>::MakeGroup(); }
