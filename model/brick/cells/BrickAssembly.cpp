// "build assembly" in space: the replicas made over the dimension (BrickAssemblyOf.h), and a
// captured contact's state put on a new contact.

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"

#include "model/brick/cells/BrickAssemblyOf.h"

namespace {

// The brick index of a contact's end, -1 for an end that is no ball.
int32_t BrickIndexOf(const Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body)->imageInfo : -1;
}

} // namespace

template void BrickCellsOf<Dim3>::MakeAssembly(Console &console, const Vector3D &corner);

void BrickModel::InstallContact(int32_t t, Contact &contact) {
    const BrickContact &record = contacts[static_cast<std::size_t>(t)];
    contact.NormalForce() = record.normalForce;
    const bool reversed =
        BrickIndexOf(contact.End1()) == record.end2 && BrickIndexOf(contact.End2()) == record.end1;
    contact.ShearForce() = reversed ? -1.0 * record.shearForce : record.shearForce;
    PropertySet properties = contact.Properties();
    properties.ks = record.ks;
    properties.kn = record.kn;
    properties.friction = record.friction;
    contact.SetProperties(properties);
    InstallBonds(contact, record);
    if (record.hasParallelBond == 0)
        return;
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->maxNormalStress = record.parallelBond[5];
        bond->maxShearStress = record.parallelBond[6];
        bond->normalForce = record.parallelBond[7];
        bond->shearForce = record.bondShearForce;
        bond->twistMoment = record.parallelBond[8];
        bond->bendMoment = record.bondMoment;
    }
}
