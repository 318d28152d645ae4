// The plane's cells: the forms of BrickCellsOf and a contact corrected for the motion of its nodes.

#include "model/balls/BallList.h"
#include "model/brick/BrickCaptureOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"

#include "model/brick/BrickCellsOfImpl.h"
#include "model/brick/BrickDrawingOf.h"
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

} // namespace model2d
