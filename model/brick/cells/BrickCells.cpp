// Space's cells: the forms, hooks and exchange of BrickCellsOf, a contact corrected for the motion
// of its nodes, and the balls' law of motion of the velocity phase.

#include "model/balls/Ball.h"
#include "model/brick/BrickModel.h"
#include "model/brick/cells/BrickCellsOfImpl.h"
#include "model/brick/cells/BrickDrawingOf.h"
#include "model/brick/cells/BrickMotionOf.h"
#include "model/brick/multi/BrickExchangeOf.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/hotpath/BallMotion.h"

template class BrickCellsOf<Dim3>;

void BrickModel::TakeNodeMotion(Contact &contact, const Vector3D &n, const Vector3D &du, double bondArea) {
    const double dn = du.Dot(n);
    const Vector3D ds = du - dn * n;
    contact.NormalForce() -= contact.Kn() * dn;
    contact.ShearForce() -= contact.Ks() * ds;
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->normalForce = -(bondArea * bond->kn * dn);
        bond->shearForce = -(bondArea * bond->ks) * ds;
    }
}

// The balls' walk leaves out the images the exchange drives (Ball::IsImage).
void BrickModel::BallsLawOfMotion(double &sum, int32_t &count) { ::BallsLawOfMotion(sum, count); }
