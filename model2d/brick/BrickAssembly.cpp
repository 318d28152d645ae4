// "build assembly" in the plane: the replicas made over the dimension (BrickAssemblyOf.h), and a
// captured contact's state put on a new contact.

#include "model/balls/BallList.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/space/CellSpace.h"

#include "model/brick/cells/BrickAssemblyOf.h"

template void BrickCellsOf<Dim2>::MakeAssembly(Console &console, const Vector2D &corner);

namespace model2d {

void BrickModel::InstallContact(int32_t t, Contact &contact) {
    const BrickContact &record = contacts[static_cast<std::size_t>(t)];
    contact.normalForce = record.normalForce;
    contact.shearForce = record.shearForce;
    contact.ks = record.ks;
    contact.kn = record.kn;
    contact.friction = record.friction;
    InstallBonds(contact, record);
    if (record.hasParallelBond == 0)
        return;
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->normalStress = record.parallelBond[5];
        bond->shearStress = record.parallelBond[6];
        bond->normalForce = record.parallelBond[7];
        bond->shearForce = record.parallelBond[8];
        bond->moment = record.parallelBond[9];
    }
}

} // namespace model2d
