#include "model/contacts/ContactIntrinsic.h"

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

namespace {

const char *const Category = "GRN Contact DURV Intrinsic";

const ModelErrorMessage PropertyNotFound("Property %1 not found in model %2");
const ModelErrorMessage NoModelForProperty("Contact does not have constitutive model in c_prop");
const ModelErrorMessage ModelNotRecognized("%1 not recognized as model name in c_model");

enum ContactId : int32_t {
    CNext = 3000,
    CBall1,
    CBall2,
    CB1clist,
    CB2clist,
    CWseg,
    CType,
    CBflag,
    CBroken,
    CX,
    CY,
    CZ,
    CVpos,
    CNforce,
    CXsforce,
    CYsforce,
    CZsforce,
    CSforce,
    CKn,
    CKs,
    CHn,
    CHs,
    CFric,
    CNstrength,
    CSstrength,
    CEx,
    CPb,
    CXun,
    CYun,
    CZun,
    CVun,
    CJset,
    CSlipwork,
    CInhibit,
    CProp,
    CModel,
    CExtra,
    CVsforce,
    CDampn,
    CDamps,
    CThactive,
    CThlen,
    CThpipe,
    CThpow,
    CThres,
    CDampnt = 3050,
    CVirtual,
    CInstallpb,
    CGobj1 = 3101,
    CGobj2,
    CGo1clist,
    CGo2clist,
};

const ModelIntrinsicRow Rows[] = {
    {"c_next", CNext, 1, 1, 0},
    {"c_ball1", CBall1, 1, 1, 0},
    {"c_ball2", CBall2, 1, 1, 0},
    {"c_b1clist", CB1clist, 1, 1, 0},
    {"c_b2clist", CB2clist, 1, 1, 0},
    {"c_gobj1", CGobj1, 1, 1, 0},
    {"c_gobj2", CGobj2, 1, 1, 0},
    {"c_go1clist", CGo1clist, 1, 1, 0},
    {"c_go2clist", CGo2clist, 1, 1, 0},
    {"c_wseg", CWseg, 1, 1, 2},
    {"c_type", CType, 1, 1, 0},
    {"c_bflag", CBflag, 1, 1, 0},
    {"c_broken", CBroken, 1, 1, 0},
    {"c_x", CX, 1, 1, 0},
    {"c_y", CY, 1, 1, 0},
    {"c_z", CZ, 1, 1, 3},
    {"c_vpos", CVpos, 2, 1, 0},
    {"c_nforce", CNforce, 1, 0, 0},
    {"c_xsforce", CXsforce, 1, 0, 3},
    {"c_ysforce", CYsforce, 1, 0, 3},
    {"c_zsforce", CZsforce, 1, 0, 3},
    {"c_sforce", CSforce, 1, 0, 2},
    {"c_kn", CKn, 1, 1, 0},
    {"c_ks", CKs, 1, 1, 0},
    {"c_hn", CHn, 1, 1, 0},
    {"c_hs", CHs, 1, 1, 0},
    {"c_fric", CFric, 1, 1, 0},
    {"c_nstrength", CNstrength, 1, 0, 0},
    {"c_sstrength", CSstrength, 1, 0, 0},
    {"c_ex", CEx, 1, 0, 0},
    {"c_pb", CPb, 1, 1, 0},
    {"c_xun", CXun, 1, 1, 0},
    {"c_yun", CYun, 1, 1, 0},
    {"c_zun", CZun, 1, 1, 3},
    {"c_vun", CVun, 2, 1, 0},
    {"c_jset", CJset, 1, 0, 0},
    {"c_slipwork", CSlipwork, 1, 1, 0},
    {"c_inhibit", CInhibit, 1, 0, 0},
    {"c_prop", CProp, 2, 0, 0},
    {"c_model", CModel, 1, 0, 0},
    {"c_extra", CExtra, 2, 0, 0},
    {"c_vsforce", CVsforce, 2, 0, 3},
    {"c_dampn", CDampn, 1, 0, 0},
    {"c_damps", CDamps, 1, 0, 0},
    {"c_dampnt", CDampnt, 1, 0, 0},
    {"c_thactive", CThactive, 1, 0, 0},
    {"c_thlen", CThlen, 1, 1, 0},
    {"c_thpipe", CThpipe, 1, 1, 0},
    {"c_thpow", CThpow, 1, 1, 0},
    {"c_thres", CThres, 1, 0, 0},
    {"c_virtual", CVirtual, 1, 1, 0},
    {"c_installpb", CInstallpb, 1, 1, 0},
};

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

// A contact without its rare fields has no extras, and an empty array refuses every index.
ExtraArray &ExtrasOf(const Contact &contact) { return const_cast<ExtraArray &>(contact.Rare().extras); }

bool IsBallEnd(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

int32_t SecondEndKind(const Contact &contact) { return IsBallEnd(contact.End2()) ? BallKind : WallKind; }

// A contact bond follows the strength just stored: only a contact between two balls is bonded, and
// a contact that ends unbonded keeps no strength.
void SetBondStrength(Contact &contact, double ContactRare::*field, double strength) {
    contact.MakeRare().*field = strength;
    if (!IsBallEnd(contact.End2()) || !contact.SetBond(strength))
        contact.MakeRare().*field = 0.0;
}

void InstallParallelBond(Contact &contact) {
    if (contact.GetParallelBond() == nullptr)
        (new ParallelBond(&contact, false))->radiusMultiplier = 0.25;
}

[[noreturn]] void RaisePropertyNotFound(const String &name, const char *model) {
    throw TVRExcept(FormatMessageArgs(PropertyNotFound.Text(), name.Text(), model).Text());
}

// The index of the property in the contact's plug-in or default model; raises without one.
int PropertyIndex(const Contact &contact, const String &name) {
    if (contact.GetUserModel() != nullptr) {
        const int index = contact.GetUserModel()->NameToIndex(name.Text());
        if (index < 0)
            RaisePropertyNotFound(name, contact.GetUserModel()->Name());
        return index;
    }
    if (contact.DefaultModel() != nullptr) {
        const int index = contact.DefaultModel()->NameToIndex(name);
        if (index < 0)
            RaisePropertyNotFound(name, contact.DefaultModel()->Name());
        return index;
    }
    throw TVRExcept(NoModelForProperty.Text());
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
    for (int i = 0; i < ContactModel::NumModels(); ++i) {
        const ContactModel *model = ContactModel::GetModel(i);
        if (model == nullptr || name.Compare(model->Name()) != 0)
            continue;
        delete contact.GetUserModel();
        contact.AttachUserModel(nullptr);
        contact.UpdateProperties();
        PropBlock block;
        contact.FillPropBlock(block);
        contact.AttachUserModel(model->Clone(&block));
        ++ContactLawRevision();
        return;
    }
    const DefaultModelRegistry &defaults = DefaultModelRegistry::Instance();
    for (int i = 0; i < defaults.Count(); ++i) {
        if (name.Compare(defaults.At(i)->Name()) == 0)
            return contact.UseDefaultModel(*defaults.At(i));
    }
    throw TVRExcept(FormatMessageArgs(ModelNotRecognized.Text(), name.Text()).Text());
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
        return GetProperty(contact, request);
    case CModel:
        if (contact.GetUserModel() == nullptr && contact.DefaultModel() == nullptr)
            return value.SetInt(0);
        return value.SetText(contact.ModelName());
    case CExtra:
        return value.Assign(ModelIntrinsic::Extra(ExtrasOf(contact), request.arguments[1]));
    case CDampnt:
        return value.SetInt(contact.NormalNoTension());
    case CVirtual:
        return value.SetInt(contact.IsActive() ? 0 : 1);
    case CInstallpb:
        InstallParallelBond(contact);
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
        return SetProperty(contact, request);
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

void ContactIntrinsic::GetProperty(const Contact &contact, IntrinsicRequest &request) const {
    const String name = request.arguments[1].ToString();
    const int index = PropertyIndex(contact, name);
    request.value.SetFloat(contact.GetUserModel() != nullptr ? contact.GetUserModel()->ReturnProp(index)
                                                             : contact.DefaultModel()->GetProp(index));
}

void ContactIntrinsic::SetProperty(Contact &contact, const IntrinsicRequest &request) const {
    const String name = request.arguments[1].ToString();
    const int index = PropertyIndex(contact, name);
    const double value = request.value.GetFloat();
    if (contact.GetUserModel() != nullptr)
        contact.GetUserModel()->AcceptProp(index, value);
    else
        contact.DefaultModel()->SetProp(index, value);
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
