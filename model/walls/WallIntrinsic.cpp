/*
 * Answers reads and assignments of wall and wall-face quantities, picked by numeric id. Get and
 * Set of a wall first fetch the wall from the request, then try the vector components, then the
 * material, then a switch, and leave the rest to GetCylinder and SetCylinder. The two lookups give
 * back a pointer into the wall, so reading and assigning share them. A face is passed as its wall
 * plus a number, which w_flist starts at 1 and wf_next moves on.
 */
#include "model/walls/WallIntrinsic.h"
#include "model/walls/WallIntrinsicRows.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/faceted/FlatWall.h"

using namespace wallintrinsic;

namespace {

const ModelErrorMessage NotFlatWall("This Wall type is not Flat Wall");
const ModelErrorMessage NotCylinderWall("This Wall type is not Cylinder Wall");

// A vector of the wall read or assigned by component: the x, y, z intrinsics name the component,
// the "v" intrinsics take it as argument 2.
struct VectorAccess {
    int32_t first;   // id of the x intrinsic
    int32_t byIndex; // id of the "v" intrinsic
    Vector3D &(Body::*field)();
};

const VectorAccess Vectors[] = {
    {WX, WPos, &Body::Position},  {WUx, WVu, &Body::MapShift},   {WXvel, WVvel, &Body::Velocity},
    {WXfob, WVfob, &Body::Force}, {WRxvel, WVrvel, &Body::Spin}, {WXmom, WVmom, &Body::Moment},
};

// Null means that the id names no vector, so the caller goes on to its next lookup.
double *VectorComponent(Wall &wall, int32_t id, const IntrinsicRequest &request) {
    for (const VectorAccess &access : Vectors) {
        // The y and z ids must follow the x id directly: w_y is 8014, and 8014 - 8013 = 1 picks
        // the y component.
        if (id >= access.first && id < access.first + 3)
            return &(wall.*access.field)().Component(id - access.first);
        if (id == access.byIndex)
            return &(wall.*access.field)().Component(ModelIntrinsic::Component(request, 1));
    }
    return nullptr;
}

// The material of the wall; assigning it refreshes the wall's contacts.
double *MaterialOf(Wall &wall, int32_t id) {
    switch (id) {
    case WKn:
        return &wall.kn;
    case WKs:
        return &wall.ks;
    case WFric:
        return &wall.friction;
    default:
        return nullptr;
    }
}

// The wall as a pointer with a face number in its extra word (0 outside a face walk).
void SetWall(DurvValue &value, Wall *wall, int32_t face) {
    value.SetPointer(static_cast<void *>(wall), WallKind);
    value.extra = wall != nullptr ? face : 0;
}

int32_t FaceCount(const WallSurface &surface) {
    int32_t count = 0;
    for (const WallFace *face = surface.faces; face != nullptr; face = face->next)
        ++count;
    return count;
}

} // namespace

WallIntrinsic::WallIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, WallCategory) {}

WallsegIntrinsic::WallsegIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, WallsegCategory) {}

WallfaceIntrinsic::WallfaceIntrinsic(const ModelIntrinsicRow &row)
    : ModelRowIntrinsic(row, WallfaceCategory) {}

IntrinsicGroup MakeWallIntrinsics() { return MakeIntrinsicGroup<WallIntrinsic>(WallRows); }

IntrinsicGroup MakeWallsegIntrinsics() { return MakeIntrinsicGroup<WallsegIntrinsic>(WallsegRows); }

IntrinsicGroup MakeWallfaceIntrinsics() { return MakeIntrinsicGroup<WallfaceIntrinsic>(WallfaceRows); }

// The wall is detached while it still exists, and the remapping runs after the delete so that it
// meets only the remaining objects. The caller's reference is dead on return.
void DeleteWallNow(Wall &wall) {
    RefuseWallDeletionInContactCallback();
    wall.Remove();
    delete &wall;
    CellSpace::Instance().RemapAll();
}

void WallIntrinsic::Get(IntrinsicRequest &request) {
    Wall &wall = ModelIntrinsic::Object<Wall>(request, WallKind, *this);
    DurvValue &value = request.value;
    if (const double *component = VectorComponent(wall, id, request))
        return value.SetFloat(*component);
    if (const double *material = MaterialOf(wall, id))
        return value.SetFloat(*material);
    switch (id) {
    case WNext:
        return SetWall(value, WallList::Next(&wall), 0);
    case WClist:
        return value.SetPointer(wall.contacts, ContactKindCode);
    case WId:
        return value.SetInt(wall.id);
    case WEx:
        return value.Assign(wall.Rare().durvValue);
    case DelWall:
    case WDelete:
        // The wall is gone after this call, so the answer is a constant and nothing of the wall is
        // read any more.
        DeleteWallNow(wall);
        return value.SetInt(0);
    case WColor:
        return value.SetInt(wall.color);
    case WFlist: {
        // The type is tested before the cast below, because static_cast itself checks nothing.
        if (wall.TypeId() != FlatWall::FlatTypeId)
            throw TVRExcept(NotFlatWall.Text());
        const bool faces = !static_cast<FlatWall &>(wall).surface.Empty();
        // The walk over the faces starts at number 1; a surface without faces gives null, which
        // ends the walk before it begins.
        return SetWall(value, faces ? &wall : nullptr, 1);
    }
    case WExtra:
        return value.Assign(ModelIntrinsic::Extra(wall.ExtraValues(), request.arguments[1]));
    case WType:
        return value.SetInt(wall.KindField() == WallKind ? 2 : wall.KindField() == FlatWallKind ? 1 : 0);
    default:
        // An id with no case here or in GetCylinder leaves the value as the caller passed it in.
        GetCylinder(wall, value);
    }
}

void WallIntrinsic::Set(IntrinsicRequest &request) {
    Wall &wall = ModelIntrinsic::Object<Wall>(request, WallKind, *this);
    const DurvValue &value = request.value;
    if (double *component = VectorComponent(wall, id, request)) {
        *component = value.GetFloat();
        return;
    }
    if (double *material = MaterialOf(wall, id)) {
        *material = value.GetFloat();
        // The refresh comes after the new value is in the wall, so that it can be read from there.
        // Assigning a vector component returns earlier and does no such refresh.
        return UpdateContactProperties(wall);
    }
    switch (id) {
    case WEx:
        return wall.MakeRare().durvValue.Assign(value);
    case WColor:
        // The cast keeps the low eight bits: 300 would be stored as 300 - 256 = 44.
        wall.color = uint8_t(ModelIntrinsic::Integer(value));
        return;
    case WExtra:
        return ModelIntrinsic::Extra(wall.ExtraValues(), request.arguments[1]).Assign(value);
    default:
        SetCylinder(wall, value);
    }
}

CylinderWall &WallIntrinsic::Cylinder(Wall &wall) {
    if (wall.TypeId() != CylinderWall::CylinderTypeId)
        throw TVRExcept(NotCylinderWall.Text());
    return static_cast<CylinderWall &>(wall);
}

void WallIntrinsic::GetCylinder(Wall &wall, DurvValue &value) const {
    switch (id) {
    case WRadvel:
        return value.SetFloat(Cylinder(wall).radiusRate);
    case WRadfob: {
        const CylinderWall &cylinder = Cylinder(wall);
        // The radial force is summed only over a straight cylinder.
        if (cylinder.radius1 != cylinder.radius2)
            throw TVRExcept(NotCylinderWall.Text());
        return value.SetFloat(cylinder.radialForce);
    }
    case WRadend1:
        return value.SetFloat(Cylinder(wall).radius1);
    case WRadend2:
        return value.SetFloat(Cylinder(wall).radius2);
    }
}

void WallIntrinsic::SetCylinder(Wall &wall, const DurvValue &value) const {
    switch (id) {
    case WRadvel:
        Cylinder(wall).radiusRate = value.GetFloat();
        return;
    case WRadend1:
    case WRadend2:
        return Cylinder(wall).SetEndRadius(id == WRadend1 ? 1 : 2, value.GetFloat());
    }
}

// The argument holds a face number and no face pointer, so each call finds the face again from the
// wall's current list.
void WallfaceIntrinsic::Get(IntrinsicRequest &request) {
    const DurvValue &reference = request.arguments[0];
    Wall &wall = ModelIntrinsic::Object<Wall>(request, WallKind, *this);
    // The cast on the right is reached only when the type test has passed. The code below relies
    // on BadArgument not returning, as it casts again and needs a first face.
    if (wall.TypeId() != FlatWall::FlatTypeId || static_cast<FlatWall &>(wall).surface.Empty())
        ModelIntrinsic::BadArgument(1, *this);
    const WallSurface &surface = static_cast<FlatWall &>(wall).surface;
    // Kept signed, so that the test for 1 or more stops a negative number from becoming a huge
    // unsigned one in the call of FaceAt.
    const int32_t number = reference.extra;
    // A number outside the face list refers to the first face.
    const WallFace *face = number >= 1 ? surface.FaceAt(uint32_t(number)) : nullptr;
    if (face == nullptr)
        face = surface.faces;
    DurvValue &value = request.value;
    switch (id) {
    case WfNext: {
        if (face->next == nullptr)
            return SetWall(value, nullptr, 0);
        // With three faces, 2 gives 3, and 3 has already given null above. Number 0 refers to the
        // first face and gives 1; 7 also falls back to the first face and gives 1, because 7 < 3
        // fails.
        return SetWall(value, &wall, number < FaceCount(surface) ? number + 1 : 1);
    }
    case WfId:
        return value.SetInt(face->id);
    case WfXun:
    case WfYun:
    case WfZun:
        // WfXun to WfZun are consecutive, so wf_zun gives 7104 - 7102 = 2, the z component.
        return value.SetFloat(face->normal.Component(id - WfXun));
    }
}
