// Space's cells: the forms, hooks and exchange of BrickCellsOf, a contact corrected for the motion
// of its nodes, and the balls' law of motion of the velocity phase.

#include "model/balls/Ball.h"
#include "model/hotpath/BallMotion.h"
#include "model/brick/BrickCellsOfImpl.h"
#include "model/brick/BrickDrawingOf.h"
#include "model/brick/BrickExchangeOf.h"
#include "model/brick/BrickModel.h"
#include "model/brick/BrickMotionOf.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ParallelBond.h"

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
