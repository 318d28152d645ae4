/*
 * Reads and assigns the quantities of the plane's walls and of the segments of line walls. For
 * both, a Real lookup turns the id into the address of a field, which serves reading and writing
 * alike; ids it does not know go on to a switch or, for segments, to the neighbour steps. A
 * segment travels as a wall pointer with its number in the extra word, and is looked up again from
 * that number at each use. Deleting a wall is done by reading a name, and rebuilds the cell space
 * at once.
 */
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/contacts/ContactServices.h"
#include "model/walls/WallIntrinsicRows.h"
#include "model2d/contacts/Contact.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/intrinsics/WallSegmentReference.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallList.h"

using namespace wallintrinsic;

namespace model2d {

namespace {

const ModelErrorMessage NotLineWall("This Wall type is not Line Wall");

// The wall as a line wall: "This Wall type is not Line Wall" for any other.
LineWall &Line(Wall &wall) {
    // The type must be checked before the cast below, which checks nothing itself.
    if (wall.TypeId() != LineWall::LineTypeId)
        throw TVRExcept(NotLineWall.Text());
    return static_cast<LineWall &>(wall);
}

// Every quantity of a wall of the plane (ids 8000 to 8093); the first argument is the wall. Its spin
// and moment are scalars; its reported position is its origin.
class WallIntrinsic : public ModelRowIntrinsic {
public:
    explicit WallIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, WallCategory) {}

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    // The address of a real field that can be both read and assigned, or null when the id needs
    // its own case in Get or Set.
    double *Real(Wall &wall, const IntrinsicRequest &request) const;
};

// The segments of a line wall (ids 7000 to 7010): the argument is a wall-segment reference.
class WallsegIntrinsic : public ModelRowIntrinsic {
public:
    explicit WallsegIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, WallsegCategory) {}

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    // A resolved reference: number is the one actually used, after any fallback to 1, and count
    // lets the neighbour steps wrap round the ends.
    struct Segment {
        LineWall *wall;
        WallNode *node;
        int32_t number;
        int32_t count;
    };
    // The wall and node a reference names: a number outside 1 to the node count names the first node
    // (as segment 1); a wall without nodes raises "Bad argument".
    Segment Find(const IntrinsicRequest &request) const;
    double *Real(const Segment &segment) const;
};

// The faces of the walls of space: the plane's walls have none, so every name reads 0.
class WallfaceIntrinsic : public ModelRowIntrinsic {
public:
    explicit WallfaceIntrinsic(const ModelIntrinsicRow &row) : ModelRowIntrinsic(row, WallfaceCategory) {}

    void Get(IntrinsicRequest &) override {}
    void Set(IntrinsicRequest &) override {}
};

// Detaches and deletes the wall, then lays the cell space around what is left and maps every body.
void DeleteWallNow(Wall &wall) {
    // Refused before anything changes. The wall then has to be out of its list and freed before
    // the remapping, which would otherwise meet it again.
    RefuseWallDeletionInContactCallback();
    wall.Remove();
    delete &wall;
    CellSpace &space = CellSpace::Instance();
    space.RebuildAuto();
    space.RemapAll();
}

} // namespace

double *WallIntrinsic::Real(Wall &wall, const IntrinsicRequest &request) const {
    // Matches id against one vector's names: two consecutive ids for the components, and byIndex
    // for the form that takes the axis as second argument. With id equal to first + 1 it gives
    // component 1; an id outside the vector's names gives null.
    const auto component = [&](Vector2D &vector, int32_t first, int32_t byIndex) -> double * {
        if (id == byIndex)
            return &vector.Component(ModelIntrinsic::Component(request, 1, Dim2::Axes));
        return id >= first && id < first + 2 ? &vector.Component(id - first) : nullptr;
    };
    if (double *origin = component(wall.origin, WX, WPos))
        return origin;
    if (double *shift = component(wall.mapShift, WUx, WVu))
        return shift;
    if (double *velocity = component(wall.velocity, WXvel, WVvel))
        return velocity;
    if (double *force = component(wall.force, WXfob, WVfob))
        return force;
    switch (id) {
    case WRvel:
        return &wall.spin;
    case WMom:
        return &wall.moment;
    default:
        return nullptr;
    }
}

void WallIntrinsic::Get(IntrinsicRequest &request) {
    Wall &wall = ModelIntrinsic::Object<Wall>(request, WallKind, *this);
    DurvValue &value = request.value;
    // The vectors, the spin and the moment end here; the switch sees only the remaining ids.
    if (const double *real = Real(wall, request))
        return value.SetFloat(*real);
    switch (id) {
    case WNext:
        value.SetPointer(static_cast<void *>(WallList::Next(&wall)), WallKind);
        // Extra 0 marks a plain wall pointer, as segment numbers start from 1.
        value.extra = 0;
        return;
    case WClist:
        return value.SetPointer(static_cast<void *>(wall.contacts), ContactKindCode);
    case WId:
        return value.SetInt(wall.id);
    case WKn:
        return value.SetFloat(wall.kn);
    case WKs:
        return value.SetFloat(wall.ks);
    case WFric:
        return value.SetFloat(wall.friction);
    case WEx:
        // Reading takes Rare(), while assigning goes through MakeRare().
        return value.Assign(wall.Rare().durvValue);
    case DelWall:
    case WDelete:
        // The wall is gone after this call, so the result is a constant and nothing may touch wall
        // again.
        DeleteWallNow(wall);
        return value.SetInt(0);
    case WColor:
        return value.SetInt(wall.color);
    case WWlist: {
        LineWall &line = Line(wall);
        // Refers to the first segment; a line wall without nodes gives null, not a reference to a
        // segment that does not exist.
        return SetSegmentReference(value, line.nodes != nullptr ? &line : nullptr, 1);
    }
    case WExtra:
        return value.Assign(ModelIntrinsic::Extra(wall.ExtraValues(), request.arguments[1]));
    case WFix:
        return value.SetInt(Line(wall).nodesFixed);
    case WType:
        // FlatWallKind reads 1, WallKind 2 and any other kind 0.
        return value.SetInt(wall.kind == FlatWallKind ? 1 : wall.kind == WallKind ? 2 : 0);
    }
}

void WallIntrinsic::Set(IntrinsicRequest &request) {
    Wall &wall = ModelIntrinsic::Object<Wall>(request, WallKind, *this);
    const DurvValue &value = request.value;
    if (double *real = Real(wall, request)) {
        *real = value.GetFloat();
        return;
    }
    switch (id) {
    case WKn:
    case WKs:
    case WFric:
        (id == WKn ? wall.kn : id == WKs ? wall.ks : wall.friction) = value.GetFloat();
        // Called after the store, so that the contacts are updated from the new value.
        return UpdateContactProperties(wall);
    case WEx:
        return wall.MakeRare().durvValue.Assign(value);
    case WColor:
        // The cast keeps the low eight bits: 257 would be stored as 1.
        wall.color = uint8_t(ModelIntrinsic::Integer(value));
        return;
    case WExtra:
        return ModelIntrinsic::Extra(wall.ExtraValues(), request.arguments[1]).Assign(value);
    case WFix:
        // Line() comes into play here too, so assigning the fixity of another type of wall raises
        // its error.
        Line(wall).nodesFixed = ModelIntrinsic::Flag(value);
        return;
    }
}

WallsegIntrinsic::Segment WallsegIntrinsic::Find(const IntrinsicRequest &request) const {
    LineWall &wall = Line(ModelIntrinsic::Object<Wall>(request, WallKind, *this));
    // Checked before counting, because the fallback to segment 1 needs a first node.
    if (wall.nodes == nullptr)
        ModelIntrinsic::BadArgument(1, *this);
    const int32_t count = wall.NodeCount();
    const int32_t given = request.arguments[0].extra;
    // With four nodes, 3 stays 3, while 0 and 5 both become 1. A plain wall pointer with extra 0
    // therefore stands for the wall's first segment.
    const int32_t number = given >= 1 && given <= count ? given : 1;
    return {&wall, wall.FindNode(number), number, count};
}

// Null means that the id asks for a neighbour, not for a number stored in the node.
double *WallsegIntrinsic::Real(const Segment &segment) const {
    WallNode &node = *segment.node;
    switch (id) {
    case WsX:
        return &node.position.x;
    case WsY:
        return &node.position.y;
    case WsXvel:
        return &node.velocity.x;
    case WsYvel:
        return &node.velocity.y;
    case WsXun:
        return &node.normal.x;
    case WsYun:
        return &node.normal.y;
    case WsLength:
        return &node.length;
    case WsUx:
        return &node.mapMove.x;
    case WsUy:
        return &node.mapMove.y;
    default:
        return nullptr;
    }
}

void WallsegIntrinsic::Get(IntrinsicRequest &request) {
    const Segment segment = Find(request);
    DurvValue &value = request.value;
    if (const double *real = Real(segment))
        return value.SetFloat(*real);
    const int32_t n = segment.number;
    if (id == WsNext) {
        // A null link is the open end of the wall, and the answer there is a null reference.
        if (segment.node->next == nullptr)
            return SetSegmentReference(value, nullptr, 0);
        // On a closed wall of four segments, 2 leads to 3 and 4 wraps to 1.
        return SetSegmentReference(value, segment.wall, n + 1 > segment.count ? 1 : n + 1);
    }
    // Any id left here is taken as the previous neighbour, the mirror of the step above: on four
    // segments, 1 wraps to 4 and 3 leads to 2.
    if (segment.node->prev == nullptr)
        return SetSegmentReference(value, nullptr, 0);
    SetSegmentReference(value, segment.wall, n == 1 ? segment.count : n - 1);
}

void WallsegIntrinsic::Set(IntrinsicRequest &request) { *Real(Find(request)) = request.value.GetFloat(); }

IntrinsicGroup MakeWallIntrinsics() { return MakeIntrinsicGroup<WallIntrinsic>(WallRows); }

IntrinsicGroup MakeWallsegIntrinsics() { return MakeIntrinsicGroup<WallsegIntrinsic>(WallsegRows); }

IntrinsicGroup MakeWallfaceIntrinsics() { return MakeIntrinsicGroup<WallfaceIntrinsic>(WallfaceRows); }

} // namespace model2d
