/*
 * Works out where a ball meets a polygonal wall surface or an infinite plane, and moves, copies,
 * saves and reloads that surface. The space in front is split into regions for faces, edges and
 * vertices, so Touches pairs a distance check with a region check. ContactTest picks an element,
 * and ContactGeometry turns an element into a normal and an overlap. Move shifts the vertices
 * first and then derives normals, lengths and directions from them. After Restore the links are
 * only list positions, so Relink must run before a query, a move or a copy.
 */
#include "model/walls/faceted/WallSurface.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/balls/Ball.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const ModelErrorMessage NotCalculatedMotion("Not calculated wall motion");
const ModelErrorMessage SurfaceTooLarge("Wall surface has more than 65535 records - cannot save");
const ModelErrorMessage SurfaceCorrupt("Wall surface data corrupt");

// How far past its radius a ball still counts as in reach, in units of the model tolerance: with
// radius 1 and tolerance 0.01, ContactTest reaches 1 + 3.47 * 0.01 = 1.0347.
constexpr double ReachFactor = 3.47;
// Start value of a box that is still empty; coordinates have to stay below it in size, or Min and
// Max would keep it.
constexpr double Far = 1e20;
// Links are saved in 16 bits and 0 stands for null, which leaves 1 to 65535 for records.
constexpr uint32_t MostSavedRecords = 65535;
// Build 28 and later keep no second position per vertex.
constexpr int32_t LastBuildWithOldVertex = 27;

// Between a restore and the relink, links hold saved 1-based positions.
template <class T> T *PositionAsLink(uint16_t position) {
    return reinterpret_cast<T *>(static_cast<uintptr_t>(position));
}

// Undoes PositionAsLink, so it fits only a link that Relink has not yet replaced; a real pointer
// would give a meaningless position.
template <class T> uint32_t LinkAsPosition(T *link) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(link));
}

// Needs NumberList to have run over the record's list first, as saveIndex may otherwise be left
// from an earlier save or restore.
template <class T> uint16_t SavedIndexOf(const T *record) {
    return record != nullptr ? record->saveIndex : 0;
}

template <class T> T *At(T *head, uint32_t position) {
    if (position == 0)
        return nullptr;
    // Counts position down to 0 at the wanted record: 3 becomes 2, 1, 0 and stops at the third
    // one.
    for (T *record = head; record != nullptr; record = record->next)
        if (--position == 0)
            return record;
    return nullptr;
}

template <class T> uint32_t PositionIn(T *head, const T *target) {
    uint32_t position = 0;
    for (T *record = head; record != nullptr; record = record->next) {
        ++position;
        if (record == target)
            return position;
    }
    return 0;
}

template <class T> T *ById(T *head, int32_t id) {
    for (T *record = head; record != nullptr; record = record->next)
        if (record->id == id)
            return record;
    return nullptr;
}

template <class T> int32_t CountOf(const T *head) {
    int32_t count = 0;
    for (const T *record = head; record != nullptr; record = record->next)
        ++count;
    return count;
}

template <class T> uint16_t NumberList(T *head) {
    uint32_t number = 0;
    for (T *record = head; record != nullptr; record = record->next) {
        // Throws at record 65536, before the 16-bit number could wrap to 0 and make links to that
        // record look null.
        if (++number > MostSavedRecords)
            throw TVRExcept(SurfaceTooLarge.Text());
        record->saveIndex = static_cast<uint16_t>(number);
    }
    return static_cast<uint16_t>(number);
}

// Leaves head null, so a second call does nothing. It follows only next, so a surface that was
// restored but not relinked can be freed too.
template <class T> void FreeList(T *&head) {
    while (head != nullptr) {
        T *next = head->next;
        delete head;
        head = next;
    }
}

// Appends records in file order while the list's marker byte is 1.
template <class T, class Read> void ReadList(File &stream, T *&head, Read read) {
    T **tail = &head;
    while (stream.ReadU8() == 1) {
        // The record joins the list before its fields are read, so a read that throws leaves it
        // where Free can find it. Its next starts as null, which keeps the list terminated.
        T *record = new T;
        *tail = record;
        tail = &record->next;
        read(*record);
    }
}

// Low byte first, whatever the byte order of the machine: 300 goes out as 44 and 1, and ReadLink
// gets back 44 | 1 << 8 = 300.
void WriteLink(File &stream, uint16_t index) { stream.WriteU8(index & 0xff), stream.WriteU8(index >> 8); }

uint16_t ReadLink(File &stream) {
    const uint16_t low = stream.ReadU8();
    return static_cast<uint16_t>(low | stream.ReadU8() << 8);
}

// The direction from p to the nearest point, its length the distance; a centre exactly on the
// element takes the face's inward normal.
void TowardsPoint(const Vector3D &d, double radius, const Vector3D &fallback, Vector3D &normal,
                  double &overlap) {
    // With radius 1 and the nearest point 0.75 away the overlap is 0.25; it is negative when the
    // ball falls short. The test for distance 0 avoids a division by zero.
    const double distance = d.Length();
    overlap = radius - distance;
    normal = distance > 0.0 ? d * (1.0 / distance) : -1.0 * fallback;
}

// The surface's boundaries close and every vertex walk ends within the number of edges.
bool FaceCycleCloses(const WallFace &face, int32_t edgeCount) {
    const WallEdge *e = face.edge;
    for (int32_t steps = 0; steps <= edgeCount; ++steps) {
        // NextIn takes any face other than faceA to be faceB, so membership is checked before each
        // step; otherwise the walk could slip into the boundary of another face.
        if (e == nullptr || (e->faceA != &face && e->faceB != &face))
            return false;
        e = e->NextIn(&face);
        if (e == face.edge)
            return true;
    }
    return false;
}

// Takes the same steps as WallVertex::InRegion, without the geometry and with a step limit, so the
// two have to change together. EdgeBefore ends only on a closed boundary, so the faces must have
// been checked by FaceCycleCloses before.
bool VertexWalkEnds(const WallVertex &v, int32_t edgeCount) {
    const auto touches = [&v](const WallEdge *e) {
        return e != nullptr && (e->vertexA == &v || e->vertexB == &v);
    };
    const WallEdge *e = v.edge;
    if (e == nullptr || e->vertexA != &v)
        return false;
    for (int32_t steps = 0; steps <= edgeCount; ++steps) {
        const WallFace *face = e->vertexA == &v ? e->faceB : e->faceA;
        if (face == nullptr)
            break;
        e = e->NextIn(face);
        if (!touches(e))
            return false;
        if (e == v.edge)
            return true;
    }
    // When the first walk met the border, the edges around the vertex form an open fan; going the
    // other way from the same edge covers the rest.
    e = v.edge;
    for (int32_t steps = 0; steps <= edgeCount; ++steps) {
        const WallFace *face = e->vertexA == &v ? e->faceA : e->faceB;
        if (face == nullptr)
            return true;
        e = face->EdgeBefore(e);
        if (!touches(e))
            return false;
        if (e == v.edge)
            return true;
    }
    return false;
}

} // namespace

// Inherited by vertices, edges and faces, so a plain new or delete of a record uses the model
// heap. The pair has to stay matched, as FreeList hands each block to ModelFree through delete.
void *WallRecord::operator new(std::size_t size) { return ModelAlloc(size); }

void WallRecord::operator delete(void *block) { ModelFree(block); }

// Each edge met around the vertex must have p beyond its end here and outside its wedge; one
// failure settles the answer. The vertex needs its edge set.
bool WallVertex::InRegion(const Vector3D &p) const {
    const WallEdge *e = edge;
    // Around the vertex through the faces beyond each edge, until the walk returns or meets the border.
    for (;;) {
        if (!e->OutsideWedge(p))
            return false;
        // Position along the edge, measured from vertexA. With length 2, -0.5 passes for vertexA
        // and 2.5 for vertexB, while 1 belongs to the edge. The limits 0 and 2 pass here because
        // WallEdge::InRegion leaves them out.
        const double a = (p - e->vertexA->position).Dot(e->direction);
        const WallEdge *next;
        if (this == e->vertexA) {
            if (a > 0.0)
                return false;
            next = e->faceB != nullptr ? e->nextB : nullptr;
        } else {
            if (a < e->length)
                return false;
            next = e->faceA != nullptr ? e->nextA : nullptr;
        }
        if (next == nullptr)
            break;
        e = next;
        if (e == edge)
            return true;
    }
    // Edges on the far side of the starting edge are still untested. Edges link only to their
    // successors, so this walk goes backwards through EdgeBefore; it tests the first edge again,
    // which changes nothing.
    e = edge;
    for (;;) {
        if (!e->OutsideWedge(p))
            return false;
        const double a = (p - e->vertexA->position).Dot(e->direction);
        const WallFace *face;
        if (this == e->vertexA) {
            if (a > 0.0)
                return false;
            face = e->faceA;
        } else {
            if (a < e->length)
                return false;
            face = e->faceB;
        }
        if (face == nullptr)
            return true;
        e = face->EdgeBefore(e);
        if (e == nullptr || e == edge)
            return true;
    }
}

// Has to follow a change of either vertex position, because the region tests take direction as a
// unit vector. An edge of length 0 gets a zero direction instead of a division by zero.
void WallEdge::Measure() {
    const Vector3D d = vertexB->position - vertexA->position;
    length = d.Length();
    direction = length != 0.0 ? d * (1.0 / length) : d;
}

// The cross product lies in the plane of faceA and points away from that face. For direction
// (1,0,0) and faceA normal (0,0,1) it is (0,-1,0): a faceB normal of (0,-1,0) then gives 1, the
// rim of a block, and (0,1,0) gives -1, a valley. Coplanar faces give 0 and count as convex, as
// does a border edge.
bool WallEdge::IsConvex() const {
    return faceB == nullptr || Vector3D::Cross(direction, faceA->normal).Dot(faceB->normal) >= 0.0;
}

bool WallEdge::InRegion(const Vector3D &p) const {
    const Vector3D w = p - vertexA->position;
    const double t = w.Dot(direction);
    if (!(t > 0.0 && t < length))
        return false;
    // p must not lie over faceA, nor over faceB in the next test, where the factors are swapped
    // because that face runs the edge backwards. A value of 0 stays with the edge, since
    // InInterior asks for strictly inside.
    if (Vector3D::Cross(direction, faceA->normal).Dot(w) < 0.0)
        return false;
    return faceB == nullptr || Vector3D::Cross(faceB->normal, direction).Dot(w) >= 0.0;
}

// At a convex edge it is enough to be in front of one face; in a valley p must be in front of
// both. With dA = 1 and dB = -0.5 the convex edge answers true and the valley false.
bool WallEdge::OutsideWedge(const Vector3D &p) const {
    const Vector3D w = p - vertexA->position;
    const double dA = w.Dot(faceA->normal);
    if (faceB == nullptr)
        return dA >= 0.0;
    const double dB = w.Dot(faceB->normal);
    return IsConvex() ? (dA >= 0.0 || dB >= 0.0) : (dA >= 0.0 && dB >= 0.0);
}

// Measures to the endless line through the edge, so callers use InRegion to keep to the stretch
// between its ends. Taking the part along the line off w leaves the perpendicular part, which
// needs a unit direction.
double WallEdge::LineDistance(const Vector3D &p) const {
    const Vector3D w = p - vertexA->position;
    return (w - w.Dot(direction) * direction).Length();
}

// p has to be on the inner side of every edge's line, which describes the face exactly when its
// outline is convex. Height over the face is not looked at, so Touches and Overlap test the
// distance to the plane themselves.
bool WallFace::InInterior(const Vector3D &p) const {
    const WallEdge *e = edge;
    do {
        // Offset from the edge's line, positive on the outer side. With normal (0,0,1), direction
        // (1,0,0) and p 0.25 further along y it is -0.25, so inside; faceB runs the edge the other
        // way and needs the opposite sign.
        double s = (p - e->vertexA->position).Dot(Vector3D::Cross(e->direction, normal));
        if (this == e->faceB)
            s = -s;
        if (!(s < 0.0))
            return false;
        e = e->NextIn(this);
    } while (e != edge);
    return true;
}

// The boundary is linked forwards only, so a predecessor takes a walk round the face. That walk
// ends at the latest when it is back at the first edge, which needs a closed boundary.
WallEdge *WallFace::EdgeBefore(const WallEdge *target) const {
    WallEdge *e = edge;
    if (e == nullptr)
        return nullptr;
    do {
        WallEdge *next = e->NextIn(this);
        if (next == target)
            return e;
        e = next;
    } while (e != edge);
    return nullptr;
}

void WallFace::Box(Vector3D &low, Vector3D &high) const {
    low = Vector3D(Far, Far, Far);
    high = Vector3D(-Far, -Far, -Far);
    // Needs a face with a boundary: the loop reads its first edge before any test, so the infinite
    // plane must not come here.
    const WallEdge *e = edge;
    do {
        const Vector3D &corner = e->StartIn(this)->position;
        low = Vector3D::Min(low, corner);
        high = Vector3D::Max(high, corner);
        e = e->NextIn(this);
    } while (e != edge);
}

// low and high are widened and not reset, so one box can gather several surfaces from start values
// the caller sets. An infinite plane adds nothing.
void WallSurface::Extent(Vector3D &low, Vector3D &high) const {
    for (const WallFace *face = faces; face != nullptr; face = face->next) {
        const WallEdge *e = face->edge;
        if (e == nullptr)
            continue;
        do {
            low = Vector3D::Min(low, e->vertexA->position);
            high = Vector3D::Max(high, e->vertexA->position);
            e = e->NextIn(face);
        } while (e != face->edge);
    }
}

// Answers the first vertex in list order that is closer than the tolerance, which need not be the
// nearest.
WallVertex *WallSurface::FindVertexNear(const Vector3D &p, double tolerance) const {
    for (WallVertex *v = vertices; v != nullptr; v = v->next)
        if ((v->position - p).Length() < tolerance)
            return v;
    return nullptr;
}

WallVertex *WallSurface::FindVertexById(int32_t id) const { return ById(vertices, id); }
WallEdge *WallSurface::FindEdgeById(int32_t id) const { return ById(edges, id); }
WallFace *WallSurface::FindFaceById(int32_t id) const { return ById(faces, id); }
WallVertex *WallSurface::VertexAt(uint32_t position) const { return At(vertices, position); }
WallEdge *WallSurface::EdgeAt(uint32_t position) const { return At(edges, position); }
WallFace *WallSurface::FaceAt(uint32_t position) const { return At(faces, position); }
uint32_t WallSurface::PositionOf(const WallVertex *vertex) const { return PositionIn(vertices, vertex); }
uint32_t WallSurface::PositionOf(const WallEdge *edge) const { return PositionIn(edges, edge); }
uint32_t WallSurface::PositionOf(const WallFace *face) const { return PositionIn(faces, face); }
int32_t WallSurface::VertexCount() const { return CountOf(vertices); }
int32_t WallSurface::EdgeCount() const { return CountOf(edges); }
int32_t WallSurface::FaceCount() const { return CountOf(faces); }

bool WallSurface::ContactTest(const Ball &ball, int32_t &kind, void *&element) const {
    kind = PlaneElement;
    element = nullptr;
    if (Empty())
        return false;
    const Vector3D &c = ball.Position();
    const double reach = ball.Radius() + ReachFactor * ModelState::Instance().tolerance;
    if (IsPlane()) {
        const double d = (c - vertices->position).Dot(faces->normal);
        return d > 0.0 && d <= reach;
    }
    // Answering true ends the search, so the first element found is the one reported.
    return FindTouched(c, reach, [&](int32_t touchedKind, void *touched) {
        kind = touchedKind;
        element = touched;
        return true;
    });
}

bool WallSurface::Touches(const Vector3D &c, double reach, int32_t kind, const void *element) const {
    switch (kind) {
    case FaceElement: {
        const auto *face = static_cast<const WallFace *>(element);
        const double d = (c - face->edge->vertexA->position).Dot(face->normal);
        // The two comparisons come before InInterior, which walks the boundary, so a ball out of
        // reach costs little.
        return d > 0.0 && d <= reach && face->InInterior(c);
    }
    case EdgeElement: {
        const auto *e = static_cast<const WallEdge *>(element);
        // A valley edge is never touched as such: a ball there is held by the faces on its two
        // sides.
        return e->LineDistance(c) <= reach && e->IsConvex() && e->InRegion(c);
    }
    case VertexElement: {
        const auto *v = static_cast<const WallVertex *>(element);
        return (c - v->position).Length() <= reach && v->InRegion(c);
    }
    default:
        return false;
    }
}

// element must be of the type that kind names, as the casts do not check it. The overlap is not
// clipped at 0, so it is negative for a ball within reach that does not touch yet.
void WallSurface::ContactGeometry(const Ball &ball, int32_t kind, const void *element, Vector3D &normal,
                                  double &overlap) const {
    const Vector3D &c = ball.Position();
    const double r = ball.Radius();
    if (IsPlane()) {
        PlaneGeometry(c, r, normal, overlap);
        return;
    }
    switch (kind) {
    case VertexElement: {
        const auto *v = static_cast<const WallVertex *>(element);
        TowardsPoint(v->position - c, r, v->edge->faceA->normal, normal, overlap);
        return;
    }
    case EdgeElement: {
        const auto *e = static_cast<const WallEdge *>(element);
        const Vector3D toStart = e->vertexA->position - c;
        // Removes the part along the edge, leaving the way to the nearest point of its line. With
        // toStart (3,-2,0) and direction (1,0,0) it is (0,-2,0), so radius 2.5 gives an overlap of
        // 0.5.
        TowardsPoint(toStart - toStart.Dot(e->direction) * e->direction, r, e->faceA->normal, normal,
                     overlap);
        return;
    }
    case FaceElement: {
        const auto *f = static_cast<const WallFace *>(element);
        normal = -1.0 * f->normal;
        overlap = r - (c - f->edge->vertexA->position).Dot(f->normal);
        return;
    }
    default:
        // Kind 0 on a faceted surface ends here, as after TakeFreeElement found nothing; normal
        // keeps the caller's value.
        overlap = 0.0;
        return;
    }
}

double WallSurface::Overlap(const Ball &ball, bool deep) const {
    if (Empty())
        return 0.0;
    const Vector3D &c = ball.Position();
    const double r = ball.Radius();
    const auto plane = [&](const Vector3D &origin, const Vector3D &normal) {
        const double d = (c - origin).Dot(normal);
        const double u = r - d;
        // Without deep, a ball wholly behind the plane has no overlap. With r = 1, d = -0.5 gives
        // 1.5 either way, but d = -1.5 gives 2.5 with deep and 0 without.
        return u > 0.0 && (deep || d > -r) ? u : 0.0;
    };
    if (IsPlane())
        return plane(vertices->position, faces->normal);
    for (const WallFace *face = faces; face != nullptr; face = face->next) {
        if (!face->InInterior(c))
            continue;
        if (const double u = plane(face->edge->vertexA->position, face->normal); u > 0.0)
            return u;
    }
    for (const WallEdge *e = edges; e != nullptr; e = e->next) {
        if (!e->InRegion(c))
            continue;
        if (const double u = r - e->LineDistance(c); u > 0.0)
            return u;
    }
    for (const WallVertex *v = vertices; v != nullptr; v = v->next) {
        if (!v->InRegion(c))
            continue;
        if (const double u = r - (c - v->position).Length(); u > 0.0)
            return u;
    }
    return 0.0;
}

Vector3D WallSurface::Move(double dt, const Vector3D &v, const Vector3D &w, const Vector3D &centre) {
    const Vector3D shift = dt * v;
    Vector3D bound(std::fabs(shift.x), std::fabs(shift.y), std::fabs(shift.z));
    const auto turn = [&](const Vector3D &p) {
        // A rotation that cannot be solved reaches the caller with the wall motion message,
        // whatever text it was raised with.
        try {
            return dt * RotationVelocity(p, centre, v, w, dt);
        } catch (const TVRExcept &) {
            throw TVRExcept(NotCalculatedMotion.Text());
        }
    };
    if (IsPlane()) {
        vertices->position += shift;
        vertices->position += turn(vertices->position);
        // A first-order step of the rotation makes the normal slightly too long, hence Unit: a
        // turn of 0.1 across the axis gives a length of about 1.005.
        faces->normal = Vector3D::Unit(faces->normal + dt * Vector3D::Cross(w, faces->normal));
        return bound;
    }
    for (WallVertex *vertex = vertices; vertex != nullptr; vertex = vertex->next) {
        // The shift comes before the turn, so the rotation is taken at the shifted position and
        // centre has to be the already shifted one.
        vertex->position += shift;
        const Vector3D x = turn(vertex->position);
        vertex->position += x;
        bound = Vector3D::Max(bound, Vector3D(std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)));
    }
    // Waits until all vertices have moved, as the normal comes from the first three corners, which
    // must not lie on one line. Corners (0,0,0), (1,0,0) and (1,1,0) give (1,0,0) x (0,1,0) =
    // (0,0,1).
    for (WallFace *face = faces; face != nullptr; face = face->next) {
        const WallEdge *e = face->edge;
        const Vector3D &a = e->StartIn(face)->position;
        const Vector3D &b = e->EndIn(face)->position;
        const Vector3D &c = e->NextIn(face)->EndIn(face)->position;
        face->normal = Vector3D::Unit(Vector3D::Cross(b - a, c - b));
    }
    for (WallEdge *e = edges; e != nullptr; e = e->next)
        e->Measure();
    return bound;
}

// Builds a separate chain first and appends it only when it is linked, so ids already used in this
// surface cannot catch a link of the copy. Ids must be unique within each list of the source,
// because the first match is taken.
void WallSurface::Copy(const WallSurface &source) {
    WallSurface copy;
    WallVertex **vertexTail = &copy.vertices;
    for (const WallVertex *v = source.vertices; v != nullptr; v = v->next) {
        *vertexTail = new WallVertex(*v);
        (*vertexTail)->next = nullptr;
        vertexTail = &(*vertexTail)->next;
    }
    WallFace **faceTail = &copy.faces;
    for (const WallFace *f = source.faces; f != nullptr; f = f->next) {
        *faceTail = new WallFace(*f);
        (*faceTail)->next = nullptr;
        faceTail = &(*faceTail)->next;
    }
    WallEdge **edgeTail = &copy.edges;
    for (const WallEdge *e = source.edges; e != nullptr; e = e->next) {
        *edgeTail = new WallEdge(*e);
        (*edgeTail)->next = nullptr;
        edgeTail = &(*edgeTail)->next;
    }
    const auto edgeLike = [&copy](const WallEdge *e) { return e ? copy.FindEdgeById(e->id) : nullptr; };
    const auto faceLike = [&copy](const WallFace *f) { return f ? copy.FindFaceById(f->id) : nullptr; };
    const auto vertexLike = [&copy](const WallVertex *v) { return v ? copy.FindVertexById(v->id) : nullptr; };
    // Until these loops run, the links of the copied records still point into the source.
    for (WallVertex *v = copy.vertices; v != nullptr; v = v->next)
        v->edge = edgeLike(v->edge);
    for (WallFace *f = copy.faces; f != nullptr; f = f->next)
        f->edge = edgeLike(f->edge);
    for (WallEdge *e = copy.edges; e != nullptr; e = e->next) {
        e->nextA = edgeLike(e->nextA);
        e->nextB = edgeLike(e->nextB);
        e->faceA = faceLike(e->faceA);
        e->faceB = faceLike(e->faceB);
        e->vertexA = vertexLike(e->vertexA);
        e->vertexB = vertexLike(e->vertexB);
    }
    // Appended to what this surface holds.
    WallVertex **v = &vertices;
    // The chains are handed over as they are: WallSurface has no destructor, so the records
    // outlive the local copy and now belong to this surface.
    while (*v != nullptr)
        v = &(*v)->next;
    *v = copy.vertices;
    WallFace **f = &faces;
    while (*f != nullptr)
        f = &(*f)->next;
    *f = copy.faces;
    WallEdge **e = &edges;
    while (*e != nullptr)
        e = &(*e)->next;
    *e = copy.edges;
}

void WallSurface::Save(File &stream) {
    // All three lists are numbered before anything is written, because vertices and faces refer to
    // edges that follow later. A list that is too long therefore throws before the first byte.
    NumberList(vertices);
    NumberList(faces);
    NumberList(edges);
    for (const WallVertex *v = vertices; v != nullptr; v = v->next) {
        stream.WriteU8(1);
        WriteVector(stream, v->position);
        WriteVector(stream, v->spare);
        stream.WriteI32(v->id);
        WriteLink(stream, v->saveIndex);
        WriteLink(stream, SavedIndexOf(v->edge));
    }
    stream.WriteU8(0);
    for (const WallFace *f = faces; f != nullptr; f = f->next) {
        stream.WriteU8(1);
        WriteLink(stream, SavedIndexOf(f->edge));
        WriteVector(stream, f->normal);
        stream.WriteI32(f->id);
        WriteLink(stream, f->saveIndex);
    }
    stream.WriteU8(0);
    for (const WallEdge *e = edges; e != nullptr; e = e->next) {
        stream.WriteU8(1);
        // Restore reads these six links in the same order; a change here needs the same change
        // there.
        for (uint16_t link : {SavedIndexOf(e->nextA), SavedIndexOf(e->nextB), SavedIndexOf(e->faceA),
                              SavedIndexOf(e->faceB), SavedIndexOf(e->vertexA), SavedIndexOf(e->vertexB)})
            WriteLink(stream, link);
        stream.WriteF64(e->length);
        WriteVector(stream, e->direction);
        stream.WriteI32(e->id);
        WriteLink(stream, e->saveIndex);
    }
    stream.WriteU8(0);
}

void WallSurface::Restore(File &stream) {
    Free();
    // Older builds have one more vector after the position, which has to be read and dropped to
    // keep the stream in step.
    const bool oldVertex = RestoredFileBuild() <= LastBuildWithOldVertex;
    ReadList(stream, vertices, [&](WallVertex &v) {
        v.position = ReadVector(stream);
        if (oldVertex)
            ReadVector(stream);
        v.spare = ReadVector(stream);
        v.id = stream.ReadI32();
        v.saveIndex = ReadLink(stream);
        v.edge = PositionAsLink<WallEdge>(ReadLink(stream));
    });
    ReadList(stream, faces, [&](WallFace &f) {
        f.edge = PositionAsLink<WallEdge>(ReadLink(stream));
        f.normal = ReadVector(stream);
        f.id = stream.ReadI32();
        f.saveIndex = ReadLink(stream);
    });
    ReadList(stream, edges, [&](WallEdge &e) {
        e.nextA = PositionAsLink<WallEdge>(ReadLink(stream));
        e.nextB = PositionAsLink<WallEdge>(ReadLink(stream));
        e.faceA = PositionAsLink<WallFace>(ReadLink(stream));
        e.faceB = PositionAsLink<WallFace>(ReadLink(stream));
        e.vertexA = PositionAsLink<WallVertex>(ReadLink(stream));
        e.vertexB = PositionAsLink<WallVertex>(ReadLink(stream));
        e.length = stream.ReadF64();
        e.direction = ReadVector(stream);
        e.id = stream.ReadI32();
        e.saveIndex = ReadLink(stream);
    });
}

// Works once per Restore, as a second call would take real pointers for positions. Saved numbers
// equal list positions because ReadList keeps the file order; a number past the end becomes null
// and is then caught by the checks below where a link is required.
void WallSurface::Relink() {
    for (WallVertex *v = vertices; v != nullptr; v = v->next)
        v->edge = EdgeAt(LinkAsPosition(v->edge));
    for (WallFace *f = faces; f != nullptr; f = f->next)
        f->edge = EdgeAt(LinkAsPosition(f->edge));
    for (WallEdge *e = edges; e != nullptr; e = e->next) {
        e->nextA = EdgeAt(LinkAsPosition(e->nextA));
        e->nextB = EdgeAt(LinkAsPosition(e->nextB));
        e->faceA = FaceAt(LinkAsPosition(e->faceA));
        e->faceB = FaceAt(LinkAsPosition(e->faceB));
        e->vertexA = VertexAt(LinkAsPosition(e->vertexA));
        e->vertexB = VertexAt(LinkAsPosition(e->vertexB));
    }
    // The region walks rely on closed boundaries: a damaged file must not leave a surface they
    // would walk forever or off its records.
    if (Empty())
        return;
    if (IsPlane()) {
        if (vertices == nullptr)
            throw TVRExcept(SurfaceCorrupt.Text());
        return;
    }
    const int32_t edgeCount = EdgeCount();
    // faceB may be null, which marks a border edge; the other three links are used without a test
    // by the geometry.
    for (const WallEdge *e = edges; e != nullptr; e = e->next)
        if (e->faceA == nullptr || e->vertexA == nullptr || e->vertexB == nullptr)
            throw TVRExcept(SurfaceCorrupt.Text());
    for (const WallFace *f = faces; f != nullptr; f = f->next)
        if (!FaceCycleCloses(*f, edgeCount))
            throw TVRExcept(SurfaceCorrupt.Text());
    // Comes after the face check because VertexWalkEnds calls EdgeBefore, which needs closed
    // boundaries to end.
    for (const WallVertex *v = vertices; v != nullptr; v = v->next)
        if (!VertexWalkEnds(*v, edgeCount))
            throw TVRExcept(SurfaceCorrupt.Text());
}

void WallSurface::Free() {
    FreeList(vertices);
    FreeList(faces);
    FreeList(edges);
}

bool FaceCrossesCell(const Vector3D &p, const Vector3D &n, int32_t i, int32_t j, int32_t k) {
    const CellGrid &grid = CellSpace::Instance().Grid();
    const double s = grid.cellSize;
    int front = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose the axes: 5 is binary 101, so x and z are one cell further and
        // y is not.
        const Vector3D q(grid.low.x + (i + (corner & 1)) * s, grid.low.y + (j + (corner >> 1 & 1)) * s,
                         grid.low.z + (k + (corner >> 2 & 1)) * s);
        // A corner on the plane counts as not in front. A plane lying on the border of two cells
        // thus belongs only to the cell its normal points into, which has 4 corners in front while
        // the other has 0.
        if ((q - p).Dot(n) > 0.0)
            ++front;
    }
    return front >= 1 && front <= 7;
}
