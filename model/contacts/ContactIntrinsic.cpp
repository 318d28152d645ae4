#include "model/contacts/ContactIntrinsic.h"
#include "model/contacts/ContactIntrinsicOf.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "lawbase/PropBlock.h"
#include "model/bodies/Body.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactShare.h"
#include "model/contacts/DefaultContactModel.h"
#include "model/contacts/ParallelBond.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalPipe.h"

using namespace contactintrinsic;

namespace {

// A vector of the contact read or assigned by component: the x, y, z intrinsics name the component,
// the "v" intrinsic takes it as argument 2.
struct VectorAccess {
    int32_t first;
    int32_t byIndex;
    Vector3D &(Contact::*field)();
};

const VectorAccess Vectors[] = {
    {CX, CVpos, &Contact::Point},
    {CXsforce, CVsforce, &Contact::ShearForce},
    {CXun, CVun, &Contact::Normal},
};

double *VectorComponent(Contact &contact, int32_t id, const IntrinsicRequest &request) {
    for (const VectorAccess &access : Vectors) {
        if (id >= access.first && id < access.first + 3)
            return &(contact.*access.field)().Component(id - access.first);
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

const double *RealOf(const Contact &contact, int32_t id) {
    for (const ContactReal &real : ContactReals) {
        if (real.id != id)
            continue;
        if (real.field != nullptr)
            return &(contact.*real.field)();
        if (real.propertyField != nullptr)
            return &(contact.Properties().*real.propertyField);
        return &(contact.Rare().*real.rareField);
    }
    return nullptr;
}

} // namespace

ContactIntrinsic::ContactIntrinsic(const ModelIntrinsicRow &row)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", Category, row.dimension) {}

IntrinsicGroup MakeContactIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<ContactIntrinsic>(row));
    return group;
}

void InstallContactModelByName(Contact &contact, const String &name) {
    InstallContactModelByNameOf(contact, name);
}

void ContactIntrinsic::Get(IntrinsicRequest &request) {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    DurvValue &value = request.value;
    if (const double *component = VectorComponent(contact, id, request))
        return value.SetFloat(*component);
    if (const double *real = RealOf(contact, id))
        return value.SetFloat(*real);
    switch (id) {
    case CNext:
        return value.SetPointer(ContactList::Next(&contact), ContactKindCode);
    case CDampn:
        return value.SetFloat(contact.NormalDampingRatio());
    case CDamps:
        return value.SetFloat(contact.ShearDampingRatio());
    case CBall1:
    case CGobj1:
        return value.SetPointer(static_cast<void *>(contact.End1()), BallKind);
    case CBall2:
    case CGobj2:
        return value.SetPointer(static_cast<void *>(contact.End2()), SecondEndKind(contact));
    case CB1clist:
    case CGo1clist:
        return value.SetPointer(static_cast<void *>(contact.NextAtEnd1()), ContactKindCode);
    case CB2clist:
    case CGo2clist:
        return value.SetPointer(static_cast<void *>(contact.NextAtEnd2()), ContactKindCode);
    case CType:
        return value.SetInt(contact.LawKind());
    case CBflag:
        return value.SetInt(contact.Bonded());
    case CBroken:
        return value.SetInt(contact.Broken());
    case CEx:
        return value.Assign(contact.Rare().durvValue);
    case CPb:
        return value.SetPointer(
            contact.GetParallelBond() != nullptr ? static_cast<void *>(&contact) : nullptr, ContactKindCode);
    case CJset:
        return value.SetInt(contact.Rare().jointSet);
    case CInhibit:
        return value.SetInt(contact.Skip());
    case CProp:
        return GetModelProperty(contact, request);
    case CModel:
        return GetModelName(contact, value);
    case CExtra:
        return value.Assign(ModelIntrinsic::Extra(ExtrasOf(contact), request.arguments[1]));
    case CDampnt:
        return value.SetInt(contact.NormalNoTension());
    case CVirtual:
        return value.SetInt(contact.IsActive() ? 0 : 1);
    case CInstallpb:
        InstallParallelBond<ParallelBond>(contact);
        return value.SetPointer(static_cast<void *>(&contact), ContactKindCode);
    default:
        GetThermal(contact, value);
    }
}

void ContactIntrinsic::Set(IntrinsicRequest &request) {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    const DurvValue &value = request.value;
    if (double *component = VectorComponent(contact, id, request)) {
        *component = value.GetFloat();
        return;
    }
    switch (id) {
    case CNforce:
        contact.NormalForce() = value.GetFloat();
        return;
    case CNstrength:
        return SetBondStrength(contact, &ContactRare::n_bond, value.GetFloat());
    case CSstrength:
        return SetBondStrength(contact, &ContactRare::s_bond, value.GetFloat());
    case CEx:
        return contact.MakeRare().durvValue.Assign(value);
    case CJset:
        contact.SetJointSet(ModelIntrinsic::Integer(value));
        return;
    case CInhibit:
        contact.Skip() = ModelIntrinsic::Flag(value);
        return;
    case CProp:
        return SetModelProperty(contact, request);
    case CModel:
        return InstallContactModelByName(contact, value.ToString());
    case CExtra:
        return ModelIntrinsic::Extra(ExtrasOf(contact), request.arguments[1]).Assign(value);
    case CDampn:
        contact.SetDampingRatios(value.GetFloat(), contact.ShearDampingRatio());
        if (contact.NormalDampingRatio() != 0.0)
            contact.UpdateNormalDamping();
        return;
    case CDamps:
        contact.SetDampingRatios(contact.NormalDampingRatio(), value.GetFloat());
        if (contact.ShearDampingRatio() != 0.0)
            contact.UpdateShearDamping();
        return;
    case CDampnt:
        contact.SetNormalNoTension(ModelIntrinsic::Flag(value));
        return;
    default:
        SetThermal(contact, value);
    }
}

void ContactIntrinsic::GetThermal(const Contact &contact, DurvValue &value) const {
    const ThermalPipe *pipe = contact.Rare().thermalPipe;
    if (CurrentThermalModel() == nullptr || pipe == nullptr)
        return value.SetInt(0);
    switch (id) {
    case CThactive:
        return value.SetInt(pipe->active);
    case CThlen:
        return value.SetFloat(CentreDistance(contact));
    case CThpipe:
        return value.SetInt(1);
    case CThpow:
        return value.SetFloat(pipe->Power(contact));
    case CThres:
        return value.SetFloat(pipe->resistance);
    }
}

void ContactIntrinsic::SetThermal(Contact &contact, const DurvValue &value) const {
    ThermalPipe *pipe = contact.Rare().thermalPipe;
    if (CurrentThermalModel() == nullptr || pipe == nullptr)
        return;
    switch (id) {
    case CThactive:
        return pipe->SetActive(ModelIntrinsic::Flag(value) != 0, contact);
    case CThres:
        pipe->resistance = value.GetFloat();
        return;
    }
}
