/*
 * Holds what the contact intrinsics of both programs share: the ids, the table of names, and
 * templates over the contact type that read and assign by id. GetCommonValue and SetCommonValue
 * switch on the id and return false for one they do not handle, so that the caller can try its own
 * quantities or the thermal ones. Property and model access deal with two sorts of contact model,
 * and a plug-in model takes precedence over a default one. Installing a plug-in model also raises
 * the law revision that the threaded force pass compares with its own.
 */
#pragma once

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "lawbase/ContactModel.h"
#include "lawbase/PropBlock.h"
#include "model/bodies/ModelKind.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/hotpath/ContactShare.h"
#include "model/intrinsics/ModelIntrinsic.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalOf.h"
#include "model/thermal/ThermalPipe.h"

#include <type_traits>

namespace contactintrinsic {

inline const char *const Category = "GRN Contact DURV Intrinsic";

// The placeholders are filled in order: %1 with the property's name, %2 with the model's.
inline const ModelErrorMessage PropertyNotFound("Property %1 not found in model %2");
inline const ModelErrorMessage NoModelForProperty("Contact does not have constitutive model in c_prop");
inline const ModelErrorMessage ModelNotRecognized("%1 not recognized as model name in c_model");

// Names without a number count on from the one before, so an insertion shifts all that follow up
// to the next explicit value. CX, CXsforce and CXun must each be followed directly by their y and
// z ids, because the component is found as the id minus the first one.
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

// The third column is 2 for the rows whose code reads a second argument: the component of a "v"
// vector, the property's name or the extra's index.
inline const ModelIntrinsicRow Rows[] = {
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

// Never returns, so PropertyIndex can use the index after its check without another branch.
[[noreturn]] inline void RaisePropertyNotFound(const String &name, const char *model) {
    throw TVRExcept(FormatMessageArgs(PropertyNotFound.Text(), name.Text(), model).Text());
}

// The index of the property in the contact's plug-in or default model; raises without one.
template <class Contact> int PropertyIndex(const Contact &contact, const String &name) {
    // A plug-in model alone decides: a name it does not know raises, even if a default model on
    // the same contact has that property.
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
    // Neither sort of model is present, so there is nothing to look the name up in.
    throw TVRExcept(NoModelForProperty.Text());
}

// "c_prop": the property named by argument 2 of the contact's plug-in model, else of its default one.
template <class Contact> void GetModelProperty(const Contact &contact, IntrinsicRequest &request) {
    const String name = request.arguments[1].ToString();
    const int index = PropertyIndex(contact, name);
    // The same test as in PropertyIndex picks the model, since an index means something only to
    // the model that gave it.
    request.value.SetFloat(contact.GetUserModel() != nullptr ? contact.GetUserModel()->ReturnProp(index)
                                                             : contact.DefaultModel()->GetProp(index));
}

template <class Contact> void SetModelProperty(Contact &contact, const IntrinsicRequest &request) {
    const String name = request.arguments[1].ToString();
    // Looked up before anything is stored, so an unknown name raises with the contact unchanged.
    const int index = PropertyIndex(contact, name);
    const double value = request.value.GetFloat();
    if (contact.GetUserModel() != nullptr)
        contact.GetUserModel()->AcceptProp(index, value);
    else
        contact.DefaultModelRecord().SetProp(index, value);
}

// "c_model": the text of the contact's model's name, the integer 0 without a model.
template <class Contact> void GetModelName(const Contact &contact, DurvValue &value) {
    // An integer instead of an empty text lets the caller tell a contact without a model from a
    // named one.
    if (contact.GetUserModel() == nullptr && contact.DefaultModel() == nullptr)
        return value.SetInt(0);
    value.SetText(contact.ModelName());
}

// A contact without its rare fields has no extras, and an empty array refuses every index.
template <class Contact> ExtraArray &ExtrasOf(const Contact &contact) {
    // The cast lets one function serve both the read and the assignment of an extra. It goes
    // through Rare(), not MakeRare(), so it does not itself ask for rare fields to be made.
    return const_cast<ExtraArray &>(contact.Rare().extras);
}

// A null end counts as no ball, so callers need no check of their own.
template <class Body> bool IsBallEnd(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

// The pointer kind of the second end: a ball's, else a wall's, but an old wall's for an old wall, the
// only kind its pointers are followed by (it is no wall).
template <class Contact> int32_t SecondEndKind(const Contact &contact) {
    // The kind is stored beside the pointer in the value, so it has to match the object the
    // pointer leads to. A contact without a second end gives a null pointer of the wall kind.
    if (IsBallEnd(contact.End2()))
        return BallKind;
    return contact.End2() != nullptr && contact.End2()->Kind() == OldWallKind ? OldWallKind : WallKind;
}

// A contact bond follows the strength just stored: only a contact between two balls is bonded, and
// a contact that ends unbonded keeps no strength.
template <class Contact, class Rare>
void SetBondStrength(Contact &contact, double Rare::*field, double strength) {
    // The strength is stored before SetBond is called, and taken back if no bond results. For a
    // strength of 5 on a ball-wall contact the field becomes 5, SetBond is skipped by the short
    // circuit, and the field ends at 0.
    contact.MakeRare().*field = strength;
    if (!IsBallEnd(contact.End2()) || !contact.SetBond(strength))
        contact.MakeRare().*field = 0.0;
}

// "c_installpb": a bond of radius multiplier 0.25 for a contact without one.
template <class ParallelBond, class Contact> void InstallParallelBond(Contact &contact) {
    // A contact that already has a parallel bond keeps it, with its radius multiplier untouched.
    // The new object is not kept here; it is given the contact when constructed.
    if (contact.GetParallelBond() == nullptr)
        (new ParallelBond(&contact, false))->radiusMultiplier = 0.25;
}

} // namespace contactintrinsic

// Installs the plug-in model, else the built-in default model, with that name on the contact of
// either dimension; raises "%1 not recognized as model name in c_model" when neither exists.
template <class Contact> void InstallContactModelByNameOf(Contact &contact, const String &name) {
    // Plug-in models are searched first, so one of them hides a built-in model of the same name.
    for (int i = 0; i < ContactModel::NumModels(); ++i) {
        const ContactModel *model = ContactModel::GetModel(i);
        // The list can hold null places, which are passed over before the name is read.
        if (model == nullptr || name.Compare(model->Name()) != 0)
            continue;
        // The old model goes first and the pointer is cleared at once. Otherwise the contact would
        // still hold a deleted model while its properties are updated and copied below. Deleting
        // null does nothing, so a contact without a plug-in model takes the same path.
        delete contact.GetUserModel();
        contact.AttachUserModel(nullptr);
        contact.UpdateProperties();
        // Filled after UpdateProperties, so that the new model starts from the contact's
        // properties as they are without the old one.
        PropBlock block;
        contact.FillPropBlock(block);
        // The listed model serves as a pattern for other contacts too, so this contact gets a
        // clone, which the next plug-in installation on it deletes.
        contact.AttachUserModel(model->Clone(&block));
        // The revision is part of the key of the threaded force pass. The change makes the next
        // such pass rebuild its tables and test again which contacts can share threads; one with a
        // user model cannot.
        ++ContactLawRevision();
        return;
    }
    const DefaultModelRegistry &defaults = DefaultModelRegistry::Instance();
    for (int i = 0; i < defaults.Count(); ++i) {
        if (name.Compare(defaults.At(i)->Name()) == 0)
            return contact.UseDefaultModel(*defaults.At(i));
    }
    // Reached only when both searches fail, and by then the contact has not been touched.
    throw TVRExcept(FormatMessageArgs(contactintrinsic::ModelNotRecognized.Text(), name.Text()).Text());
}

namespace contactintrinsic {

// The quantities the contacts of both programs answer alike: their links and flags, rare fields, model
// and damping, and a parallel bond installed. False for the others, which each program reads itself.
template <class D, class ParallelBond>
bool GetCommonValue(typename D::Contact &contact, int32_t id, IntrinsicRequest &request) {
    // Reads go through this const reference to use the const accessors; the plain one is for the
    // cases that need a mutable contact, such as installing a bond.
    const typename D::Contact &reading = contact;
    DurvValue &value = request.value;
    switch (id) {
    case CNext:
        value.SetPointer(D::ContactList::Next(&contact), ContactKindCode);
        break;
    case CDampn:
        value.SetFloat(reading.NormalDampingRatio());
        break;
    case CDamps:
        value.SetFloat(reading.ShearDampingRatio());
        break;
    // Two ids give the same answer here, as they do for the second end and for the two chain
    // links.
    case CBall1:
    case CGobj1:
        value.SetPointer(static_cast<void *>(reading.End1()), BallKind);
        break;
    case CBall2:
    case CGobj2:
        // The second end can be a ball or a wall, so its kind is worked out, whereas the first end
        // is given the ball kind outright.
        value.SetPointer(static_cast<void *>(reading.End2()), SecondEndKind(reading));
        break;
    case CB1clist:
    case CGo1clist:
        value.SetPointer(static_cast<void *>(reading.NextAtEnd1()), ContactKindCode);
        break;
    case CB2clist:
    case CGo2clist:
        value.SetPointer(static_cast<void *>(reading.NextAtEnd2()), ContactKindCode);
        break;
    case CType:
        value.SetInt(reading.LawKind());
        break;
    case CBflag:
        value.SetInt(reading.Bonded());
        break;
    case CBroken:
        value.SetInt(reading.Broken());
        break;
    case CEx:
        value.Assign(reading.Rare().durvValue);
        break;
    case CPb:
        // The contact itself stands for its parallel bond, hence the contact kind; null says that
        // it has none.
        value.SetPointer(reading.GetParallelBond() != nullptr ? static_cast<void *>(&contact) : nullptr,
                         ContactKindCode);
        break;
    case CJset:
        value.SetInt(reading.Rare().jointSet);
        break;
    case CInhibit:
        value.SetInt(reading.Skip());
        break;
    case CProp:
        GetModelProperty(reading, request);
        break;
    case CModel:
        GetModelName(reading, value);
        break;
    case CExtra:
        value.Assign(ModelIntrinsic::Extra(ExtrasOf(reading), request.arguments[1]));
        break;
    case CDampnt:
        value.SetInt(reading.NormalNoTension());
        break;
    case CVirtual:
        // The inverse of the active state: 1 for an inactive contact, 0 for an active one.
        value.SetInt(reading.IsActive() ? 0 : 1);
        break;
    case CInstallpb:
        // This read changes the contact: it adds a parallel bond if there is none, then returns
        // the contact.
        InstallParallelBond<ParallelBond>(contact);
        value.SetPointer(static_cast<void *>(&contact), ContactKindCode);
        break;
    default:
        // The value has not been written at this point, so the caller is free to fill it from
        // another source.
        return false;
    }
    return true;
}

// The assignments the contacts of both programs take alike; false for the others.
template <class Contact> bool SetCommonValue(Contact &contact, int32_t id, const IntrinsicRequest &request) {
    using Rare = std::remove_cvref_t<decltype(contact.Rare())>;
    const DurvValue &value = request.value;
    switch (id) {
    case CNstrength:
        // The member pointer tells the shared function which of the two strengths to store, and to
        // clear again if no bond results.
        SetBondStrength(contact, &Rare::n_bond, value.GetFloat());
        break;
    case CSstrength:
        SetBondStrength(contact, &Rare::s_bond, value.GetFloat());
        break;
    case CEx:
        // Assigning asks for the rare fields to be made, while reading the same value uses Rare().
        contact.MakeRare().durvValue.Assign(value);
        break;
    case CJset:
        contact.SetJointSet(ModelIntrinsic::Integer(value));
        break;
    case CProp:
        SetModelProperty(contact, request);
        break;
    case CModel:
        InstallContactModelByNameOf(contact, value.ToString());
        break;
    case CExtra:
        ModelIntrinsic::Extra(ExtrasOf(contact), request.arguments[1]).Assign(value);
        break;
    case CDampn:
        // Both ratios are set in one call, so the shear ratio is passed back as it stands.
        contact.SetDampingRatios(value.GetFloat(), contact.ShearDampingRatio());
        // The damping is updated only for a ratio other than zero: assigning 0.2 runs the update,
        // assigning 0 stores the ratio and stops there.
        if (contact.NormalDampingRatio() != 0.0)
            contact.UpdateNormalDamping();
        break;
    case CDamps:
        // The mirror of the case above: the normal ratio is kept and only the shear damping is
        // updated.
        contact.SetDampingRatios(contact.NormalDampingRatio(), value.GetFloat());
        if (contact.ShearDampingRatio() != 0.0)
            contact.UpdateShearDamping();
        break;
    case CDampnt:
        contact.SetNormalNoTension(ModelIntrinsic::Flag(value));
        break;
    default:
        return false;
    }
    return true;
}

// The contact's thermal pipe: whether it has one, its active flag, length, power and resistance; 0,
// and assignments changing nothing, without a thermal model or a pipe.
template <class D> void GetThermalValue(const typename D::Contact &contact, int32_t id, DurvValue &value) {
    using Thermal = ThermalOf<D>;
    const ThermalPipe *pipe = contact.Rare().thermalPipe;
    // This integer 0 is also how c_thpipe reports that there is no pipe; past this test it answers
    // 1.
    if (CurrentThermalModel() == nullptr || pipe == nullptr)
        return value.SetInt(0);
    switch (id) {
    case CThactive:
        return value.SetInt(pipe->active);
    case CThlen:
        // Length and power are worked out from the contact at each read, whereas the active flag
        // and resistance are stored in the pipe.
        return value.SetFloat(Thermal::CentreDistance(contact));
    case CThpipe:
        return value.SetInt(1);
    case CThpow:
        return value.SetFloat(Thermal::Power(*pipe, contact));
    case CThres:
        return value.SetFloat(pipe->resistance);
    }
}

template <class D> void SetThermalValue(typename D::Contact &contact, int32_t id, const DurvValue &value) {
    ThermalPipe *pipe = contact.Rare().thermalPipe;
    // Returns without raising, so an assignment to a contact without a pipe passes silently.
    if (CurrentThermalModel() == nullptr || pipe == nullptr)
        return;
    // Only the active flag and the resistance can be assigned; the other thermal ids match no case
    // and leave the pipe as it is.
    switch (id) {
    case CThactive:
        // Switching goes through the thermal code with the contact at hand, while the resistance
        // below is a plain store.
        return ThermalOf<D>::SetActive(*pipe, ModelIntrinsic::Flag(value) != 0, contact);
    case CThres:
        pipe->resistance = value.GetFloat();
        return;
    }
}

} // namespace contactintrinsic
