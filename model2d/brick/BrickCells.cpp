// The plane's cells: the forms, hooks and exchange of BrickCellsOf, a contact corrected for the motion
// of its nodes, and the disks' law of motion of the velocity phase.

#include "model/balls/BallList.h"
#include "model/brick/BrickCaptureOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/cycle/DiskMotion.h"

#include "model/brick/BrickCellsOfImpl.h"
#include "model/brick/BrickDrawingOf.h"
#include "model/brick/BrickExchangeOf.h"
#include "model/brick/BrickMotionOf.h"

template class BrickCellsOf<Dim2>;

namespace model2d {

void BrickModel::TakeNodeMotion(Contact &contact, const Vector2D &n, const Vector2D &du, double bondArea) {
    const Vector2D t(-n.y, n.x);
    contact.normalForce -= contact.kn * du.Dot(n);
    contact.shearForce -= contact.ks * du.Dot(t);
    if (ParallelBond *bond = contact.GetParallelBond())
        bond->normalForce = -(bondArea * bond->kn * du.Dot(n));
}

// The disks' walk leaves out the images the exchange drives.
void BrickModel::BallsLawOfMotion(double &sum, int32_t &count) { model2d::BallsLawOfMotion(sum, count); }

} // namespace model2d
