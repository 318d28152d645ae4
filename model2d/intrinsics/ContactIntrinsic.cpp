/*
 * Reads and assigns the quantities of one contact of the plane, chosen by the intrinsic's id. A
 * read tries the plain real fields first, then the wall segment, then the common values and last
 * the thermal ones. An assignment handles the two forces and the inhibit flag itself and passes
 * the other ids down the same common and thermal steps. Both resolve their first argument to a
 * contact before anything else.
 */
#include "model/contacts/ContactIntrinsicOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/intrinsics/WallSegmentReference.h"
#include "model2d/walls/LineWall.h"

#include <memory>

using namespace contactintrinsic;

namespace model2d {

namespace {

// Every quantity of a contact of the plane (ids 3000 to 3104); the first argument is the contact.
// Its shear force is one scalar along the tangent.
class ContactIntrinsic : public ModelRowIntrinsic {
public:
    explicit ContactIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, Category) {}

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    // Returns the address of the field to read, or null when id is not a plain real quantity. The
    // pointer is const, so Set names the fields it writes itself.
    const double *Real(const Contact &contact, const IntrinsicRequest &request) const;
};

const Vector2D *VectorOf(const Contact &contact, int32_t id) {
    // Range tests: they rely on the ids of the x, y and indexed forms lying together, with CX and
    // CXun lowest and CVpos and CVun highest.
    if (id >= CX && id <= CVpos)
        return &contact.point;
    if (id >= CXun && id <= CVun)
        return &contact.normal;
    return nullptr;
}

// The wall-segment reference of a contact on a line wall's segment; null for any other contact.
void GetSegment(const Contact &contact, DurvValue &value) {
    Body *end = contact.end2;
    if (end == nullptr || end->Kind() != FlatWallKind || contact.segment == nullptr)
        return SetSegmentReference(value, nullptr, 0);
    auto &wall = static_cast<LineWall &>(*end);
    // Counting starts at 1 on the first node and adds one for each node passed, so a contact on
    // the third node's segment gets 3.
    int32_t number = 1;
    for (const WallNode *node = wall.nodes; node != nullptr && node != contact.segment;
         node = wall.Following(node))
        ++number;
    SetSegmentReference(value, &wall, number);
}

} // namespace

// The contact's real quantities read as they are.
const double *ContactIntrinsic::Real(const Contact &contact, const IntrinsicRequest &request) const {
    switch (id) {
    case CX:
    case CXun:
        return &VectorOf(contact, id)->x;
    case CY:
    case CYun:
        return &VectorOf(contact, id)->y;
    case CVpos:
    case CVun:
        // The indexed forms take the axis from the intrinsic's second argument: 0 picks x, the
        // other axis y.
        return ModelIntrinsic::Component(request, 1, Dim2::Axes) == 0 ? &VectorOf(contact, id)->x
                                                                      : &VectorOf(contact, id)->y;
    case CNforce:
        return &contact.normalForce;
    case CSforce:
        return &contact.shearForce;
    case CKn:
        return &contact.kn;
    case CKs:
        return &contact.ks;
    case CFric:
        return &contact.friction;
    case CHn:
        return &contact.Rare().hertzNormalCoeff;
    case CHs:
        return &contact.Rare().hertzShearCoeff;
    case CNstrength:
        return &contact.Rare().n_bond;
    case CSstrength:
        return &contact.Rare().s_bond;
    case CSlipwork:
        return &contact.frictionWork;
    default:
        return nullptr;
    }
}

void ContactIntrinsic::Get(IntrinsicRequest &request) {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    DurvValue &value = request.value;
    // A null here only means that the id belongs to a later step.
    if (const double *real = Real(contact, request))
        return value.SetFloat(*real);
    if (id == CWseg)
        return GetSegment(contact, value);
    // The thermal values are the last resort, asked only when the common step reports that the id
    // is not its own.
    if (!GetCommonValue<Dim2, ParallelBond>(contact, id, request))
        GetThermalValue<Dim2>(contact, id, value);
}

void ContactIntrinsic::Set(IntrinsicRequest &request) {
    Contact &contact = ModelIntrinsic::Object<Contact>(request, ContactKindCode, *this);
    const DurvValue &value = request.value;
    switch (id) {
    case CNforce:
        contact.normalForce = value.GetFloat();
        return;
    case CSforce:
        contact.shearForce = value.GetFloat();
        return;
    case CInhibit:
        contact.skip = ModelIntrinsic::Flag(value);
        return;
    default:
        // Same order as in Get, so an id is settled by the same family of values whether read or
        // assigned.
        if (!SetCommonValue(contact, id, request))
            SetThermalValue<Dim2>(contact, id, value);
    }
}

IntrinsicGroup MakeContactIntrinsics() { return MakeIntrinsicGroup<ContactIntrinsic>(Rows); }

} // namespace model2d
