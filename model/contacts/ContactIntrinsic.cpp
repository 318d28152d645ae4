/*
 * Answers reads and assignments of one contact's quantities, each picked by its integer id. A read
 * tries the vector components first, then the table of scalar values, then the quantities common
 * to both programs, and last the thermal pipe. An assignment goes through the same vector lookup,
 * handles the normal force and the inhibit flag here, and passes the rest to the common and
 * thermal setters. The two tables hold member pointers, so a new component or scalar needs a row
 * and no new branch.
 */
#include "model/contacts/ContactIntrinsic.h"
#include "model/contacts/ContactIntrinsicOf.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "lawbase/PropBlock.h"
#include "model/balls/Ball.h"
#include "model/bodies/Body.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/dimension/Dim3.h"
#include "model/hotpath/ContactShare.h"
#include "model/walls/Wall.h"

using namespace contactintrinsic;

namespace {

// A vector of the contact read or assigned by component: the x, y, z intrinsics name the component,
// the "v" intrinsic takes it as argument 2.
struct VectorAccess {
    // The id of the x component; y and z must be the next two ids.
    int32_t first;
    int32_t byIndex;
    Vector3D &(Contact::*field)();
};

const VectorAccess Vectors[] = {
    {CX, CVpos, &Contact::Point},
    {CXsforce, CVsforce, &Contact::ShearForce},
    {CXun, CVun, &Contact::Normal},
};

// Gives the address of the component inside the contact, so that Get reads and Set writes through
// one lookup; null when the id names no vector.
double *VectorComponent(Contact &contact, int32_t id, const IntrinsicRequest &request) {
    for (const VectorAccess &access : Vectors) {
        // CXsforce is 3014, so id 3015 lies in 3014 to 3016 and picks component 1, the y value.
        if (id >= access.first && id < access.first + 3)
            return &(contact.*access.field)().Component(id - access.first);
        // Arguments count from 0: index 1 is the second argument, after the contact itself.
        if (id == access.byIndex)
            return &(contact.*access.field)().Component(ModelIntrinsic::Component(request, 1));
    }
    return nullptr;
}

// A value of the contact's own record or state, of its property set, or of its rare fields: one of the
// three fields set.
struct ContactReal {
    int32_t id;
    const double &(Contact::*field)() const;
    double PropertySet::*propertyField;
    double ContactRare::*rareField;
};

const ContactReal ContactReals[] = {
    {CNforce, &Contact::NormalForce, nullptr, nullptr},
    {CKn, nullptr, &PropertySet::kn, nullptr},
    {CKs, nullptr, &PropertySet::ks, nullptr},
    {CHn, nullptr, nullptr, &ContactRare::hertzNormalCoeff},
    {CHs, nullptr, nullptr, &ContactRare::hertzShearCoeff},
    {CFric, nullptr, &PropertySet::friction, nullptr},
    {CNstrength, nullptr, nullptr, &ContactRare::n_bond},
    {CSstrength, nullptr, nullptr, &ContactRare::s_bond},
    {CSlipwork, &Contact::FrictionWork, nullptr, nullptr},
};

// The address of the scalar with this id, or null when the table has no such row, which sends Get
// on to the common quantities.
const double *RealOf(const Contact &contact, int32_t id) {
    for (const ContactReal &real : ContactReals) {
        if (real.id != id)
            continue;
        if (real.field != nullptr)
            return &(contact.*real.field)();
        if (real.propertyField != nullptr)
            return &(contact.Properties().*real.propertyField);
        // Reached when the first two pointers are null, so a row must set the rare field if it
        // sets neither of the others.
        return &(contact.Rare().*real.rareField);
    }
    return nullptr;
}

} // namespace

ContactIntrinsic::ContactIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, Category) {}

IntrinsicGroup MakeContactIntrinsics() { return MakeIntrinsicGroup<ContactIntrinsic>(Rows); }

void ContactIntrinsic::Get(IntrinsicRequest &request) {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    DurvValue &value = request.value;
    if (const double *component = VectorComponent(contact, id, request))
        return value.SetFloat(*component);
    if (const double *real = RealOf(contact, id))
        return value.SetFloat(*real);
    // The thermal lookup runs only for ids the common one refuses.
    if (!GetCommonValue<Dim3, ParallelBond>(contact, id, request))
        GetThermalValue<Dim3>(contact, id, value);
}

void ContactIntrinsic::Set(IntrinsicRequest &request) {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    const DurvValue &value = request.value;
    if (double *component = VectorComponent(contact, id, request)) {
        *component = value.GetFloat();
        return;
    }
    // Scalars such as CKn have no case here or in the two setters below, so assigning them changes
    // nothing.
    switch (id) {
    case CNforce:
        contact.NormalForce() = value.GetFloat();
        return;
    case CInhibit:
        contact.Skip() = ModelIntrinsic::Flag(value);
        return;
    default:
        if (!SetCommonValue(contact, id, request))
            SetThermalValue<Dim3>(contact, id, value);
    }
}
