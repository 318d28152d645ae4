/*
 * Implements a wall that is either a set of flat faces entered one by one through commands or a
 * single infinite plane, both held in one WallSurface. Mapping lists the wall in the grid cells
 * its faces cross and keeps their box in cellBox; contact detection compares balls with that box,
 * so a wall not yet mapped is passed over. The force law works out normal and overlap from the
 * surface again at each call. Every motion step adds to a shift that mapping sets back to zero,
 * and Move reports when it has reached the tolerance.
 */
#include "model/walls/faceted/FlatWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallDrawList.h"
#include "model/walls/WallList.h"
#include "model/walls/WallTypeSupport.h"
#include "model/walls/faceted/SurfaceContacts.h"
#include "model/walls/old/OldWall.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const ModelCommandKeyword KwFace("face");
const ModelCommandKeyword KwNormal("normal");
const ModelCommandKeyword KwOrigin("origin");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwVelocity("velocity");
const ModelCommandKeyword KwSpin("spin");

const ModelErrorMessage ExistingFinite("Existing wall is finite - cannot update");
const ModelErrorMessage NoFaceForOrigin("No face ... cannot give origin keyword");
const ModelErrorMessage TooFewVertices("Too few vertices - at least 3 needed");
const ModelErrorMessage Colinear("Colinear or coincident vertices");
const ModelErrorMessage NotPlanar("Specified face is not planar or not convex");
const ModelErrorMessage ThirdFace("Edge cannot belong to more than 2 faces");
const ModelErrorMessage AdjacentFaces("Adjacent faces not compatible");
const ModelErrorMessage EdgeFace("Edge-face incompatibility");
const ModelErrorMessage VertexOnlyB("internal error : vertex only as vertex b of edge");
const ModelErrorMessage Nonconvex("Nonconvex walls not allowed");
const ModelErrorMessage PlaneHasNoFaces("Wall is an infinite plane - cannot add a face");
const ModelErrorMessage MustSpecify("Must specify existing wall ID number or information for new wall");

// The single-precision value of 1e-6: the planarity threshold and the merge tolerance per unit of
// distance from the model origin.
constexpr double FaceThreshold = 9.999999974752427e-07;
// Has to agree with the constant of the same name in SurfaceContacts.cpp: a smaller value here
// would leave out cells in which the touch test there could still find an element.
constexpr double ReachFactor = 3.47;

// Numbered from 1 in the order of the words array in ParseTypeKeywords, so the two must be changed
// together; ExtraKeyword follows the array in ParseExtraKeywords in the same way.
enum FaceKeyword { FaceWord = 1, NormalWord, OriginWord };
enum ExtraKeyword { PositionWord = 1, VelocityWord, SpinWord };

Vector3D ReadVector3(Command &command, int position) {
    double v[3];
    command.Vec3(v, &position);
    return Vector3D(v[0], v[1], v[2]);
}

// Looks at every record, so the list need not be sorted by id. An empty list gives 0, and since
// callers add 1, the first record gets id 1.
template <class T> int32_t LargestId(const T *head) {
    int32_t largest = 0;
    for (const T *record = head; record != nullptr; record = record->next)
        largest = std::max(largest, record->id);
    return largest;
}

// Direction counts: an edge stored from P to Q is not found when asked for from Q to P. BuildFace
// uses this to find the edges it can share.
WallEdge *EdgeFromTo(WallEdge *edges, const WallVertex *from, const WallVertex *to) {
    for (WallEdge *e = edges; e != nullptr; e = e->next)
        if (e->vertexA == from && e->vertexB == to)
            return e;
    return nullptr;
}

// The edge of the face's boundary that starts at the vertex, or null.
const WallEdge *EdgeStartingAt(const WallFace &face, const WallVertex *v) {
    // Needs a face whose edges form a closed ring, since the walk ends only at the vertex sought
    // or back at the first edge. The face of an infinite plane has no edge, and BuildFace refuses
    // planes before the walk can start.
    const WallEdge *e = face.edge;
    do {
        if (e->StartIn(&face) == v)
            return e;
        e = e->NextIn(&face);
    } while (e != face.edge);
    return nullptr;
}

// The vertices read for a new face: freed at the end unless the surface took them.
class NewVertices {
public:
    // Runs on success and on a throw alike. Entries that BuildFace handed to the surface are null
    // by then, and deleting null does nothing; what remains are the corners replaced by vertices
    // the surface already had, or all of them after an early refusal.
    ~NewVertices() {
        for (WallVertex *v : list)
            delete v;
    }
    std::vector<WallVertex *> list;
};

// The face's compatibility with the surface, for each side (J, K) of the new face.
void CheckSides(const WallSurface &surface, const std::vector<WallVertex *> &corners) {
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const WallVertex *j = corners[i];
        // The last side wraps round: with four corners, i = 3 pairs corner 3 with corner 0.
        const WallVertex *k = corners[(i + 1) % n];
        // Two faces with matching orientation run along their common edge in opposite directions,
        // so the edge this side could share is stored from k to j. If its faceB is set, two faces
        // hold it already.
        for (const WallEdge *e = surface.edges; e != nullptr; e = e->next)
            if (e->vertexA == k && e->vertexB == j && e->faceB != nullptr)
                throw TVRExcept(ThirdFace.Text());
        // An edge stored from j to k means that a present face runs along it in the same direction
        // as the new one, so the two normals would not point to the same side of the surface.
        for (const WallEdge *e = surface.edges; e != nullptr; e = e->next)
            if (e->vertexA == j && e->vertexB == k)
                throw TVRExcept(AdjacentFaces.Text());
        // When both ends lie on one present face they must be neighbours on its boundary, or the
        // new side would cut across that face. On a face 1-2-3-4, the sides 1-2 and 2-1 pass this
        // test, while 1-3 is refused.
        for (const WallFace *f = surface.faces; f != nullptr; f = f->next) {
            const WallEdge *o = EdgeStartingAt(*f, j);
            const WallEdge *m = EdgeStartingAt(*f, k);
            if (o != nullptr && m != nullptr && o->NextIn(f) != m && m->NextIn(f) != o)
                throw TVRExcept(EdgeFace.Text());
        }
    }
}

} // namespace

FlatWall::FlatWall(uint32_t wallId, bool registration) : Wall(wallId, registration) { SetKind(FlatWallKind); }

FlatWall::~FlatWall() { surface.Free(); }

Wall *FlatWall::Create(uint32_t wallId) { return new FlatWall(wallId, false); }

void FlatWall::Extent(Vector3D &low, Vector3D &high) const { surface.Extent(low, high); }

bool FlatWall::ContactTest(Ball &ball, int32_t &type, void *&datum) {
    return surface.ContactTest(ball, type, datum);
}

double FlatWall::BallOverlap(Ball &ball, bool deep) { return surface.Overlap(ball, deep); }

void FlatWall::ParseTypeKeywords(Command &command, int &result) {
    // The normal is searched for in the whole command before the origin, whatever order they were
    // typed in, because the origin needs the plane that the normal creates.
    if (const int at = command.FindKeyword(String(KwNormal)); at >= 0) {
        const Vector3D normal = Vector3D::Unit(ReadVector3(command, at + 1));
        // A plane without a normal would hold nothing.
        if (normal == Vector3D())
            throw TVRExcept(NormalMessage.Text());
        if (surface.Empty()) {
            // A plane is one face that carries the normal and has no edge, together with one
            // vertex that serves as a point on it.
            surface.faces = new WallFace;
            surface.faces->id = 1;
            surface.vertices = new WallVertex;
            surface.vertices->id = 1;
        } else if (!surface.IsPlane()) {
            throw TVRExcept(ExistingFinite.Text());
        }
        // Reached for a plane that already exists too: it keeps its point and only changes
        // direction.
        surface.faces->normal = normal;
    }
    if (const int at = command.FindKeyword(String(KwOrigin)); at >= 0) {
        // Still empty here means that neither this command nor an earlier one gave a normal or a
        // face.
        if (surface.Empty())
            throw TVRExcept(NoFaceForOrigin.Text());
        if (!surface.IsPlane())
            throw TVRExcept(ExistingFinite.Text());
        surface.vertices->position = ReadVector3(command, at + 1);
    }
    static const Message *const words[] = {&KwFace, &KwNormal, &KwOrigin, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    if (which == FaceWord) {
        BuildFace(command);
        return;
    }
    // The three components of "normal" or "origin" were read by position above, so the sequential
    // reading only has to pass over them.
    for (int i = 0; i < 3; ++i)
        command.Skip();
}

// Works in stages: the corners are read and checked while the surface stays as it is, then the
// face and its edges are linked in, and last come the vertices and the convexity test. A throw in
// the first stage needs only NewVertices to clean up; one in the last stage has to undo the links
// as well.
void FlatWall::BuildFace(Command &command) {
    if (surface.IsPlane())
        throw TVRExcept(PlaneHasNoFaces.Text());
    NewVertices read;
    double largest = 0.0;
    // Only x decides whether another vertex follows: the first item that does not read as a real
    // number ends the list, so the number of corners is open.
    for (double x = 0.0; command.GetReal(&x) == ReadOk;) {
        const double y = command.Real();
        const double z = command.Real();
        auto *v = new WallVertex;
        v->position = Vector3D(x, y, z);
        read.list.push_back(v);
        largest = std::max(largest, v->position.Length());
        NotifyWallsChanged();
    }
    std::vector<WallVertex *> &p = read.list;
    const size_t n = p.size();
    if (n < 3)
        throw TVRExcept(TooFewVertices.Text());
    // The normal at corner b comes from the side arriving there and the side leaving it: (0,0,0),
    // (1,0,0), (1,1,0) give (0,0,1) at the middle one. Sides that are parallel or have no length
    // give a zero vector, which is refused. Adding n before subtracting 1 keeps the unsigned index
    // from wrapping below zero at b = 0.
    const auto cornerNormal = [&p, n](size_t b) {
        const Vector3D &pa = p[(b + n - 1) % n]->position;
        const Vector3D &pb = p[b]->position;
        const Vector3D &pc = p[(b + 1) % n]->position;
        const Vector3D normal = Vector3D::Unit(Vector3D::Cross(pb - pa, pc - pb));
        if (normal == Vector3D())
            throw TVRExcept(Colinear.Text());
        return normal;
    };
    const Vector3D faceNormal = cornerNormal(1);
    // Step n wraps to corner 0, so with four corners 2, 3 and 0 are compared with corner 1. A
    // corner that bends inwards turns its normal round, which makes the difference about 2, so
    // this one test refuses concave outlines as well as warped ones.
    for (size_t step = 2; step <= n; ++step)
        if ((cornerNormal(step % n) - faceNormal).Length() > FaceThreshold)
            throw TVRExcept(NotPlanar.Text());

    std::vector<WallVertex *> corners(n);
    for (size_t i = 0; i < n; ++i) {
        // The tolerance grows with the farthest corner: at 200 from the origin it is about 0.0002.
        // Taking the surface's own vertex instead of the new one is what lets neighbouring faces
        // share edges, since these are matched by vertex address.
        WallVertex *existing = surface.FindVertexNear(p[i]->position, FaceThreshold * largest);
        corners[i] = existing != nullptr ? existing : p[i];
    }
    // Has to run on the merged corners, because it compares addresses, and before the lists below
    // are changed, because its throws are not covered by the undo code.
    CheckSides(surface, corners);

    // Everything new goes to the front of the lists: a face refused below is taken off again.
    WallVertex *const oldVertices = surface.vertices;
    WallEdge *const oldEdges = surface.edges;
    // Shared edges lie behind the old head of the list and so are not taken off with the new ones;
    // they are remembered here to have their second side cleared if the face is refused.
    std::vector<WallEdge *> shared;
    auto *face = new WallFace;
    face->id = 1 + LargestId(surface.faces);
    face->normal = faceNormal;
    face->next = surface.faces;
    surface.faces = face;
    WallEdge *previous = nullptr;
    for (size_t i = 0; i < n; ++i) {
        WallVertex *j = corners[i];
        WallVertex *k = corners[(i + 1) % n];
        // Asked for in reverse, from k to j, as the neighbouring face runs along it. Only the
        // edges from before this face are searched, so the face cannot share an edge with itself.
        // CheckSides has made sure that faceB is still free.
        WallEdge *e = EdgeFromTo(oldEdges, k, j);
        if (e != nullptr) {
            e->faceB = face;
            shared.push_back(e);
        } else {
            e = new WallEdge;
            e->id = 1 + LargestId(surface.edges);
            e->vertexA = j;
            e->vertexB = k;
            e->Measure();
            e->faceA = face;
            e->next = surface.edges;
            surface.edges = e;
        }
        // The ring is linked one edge behind, as an edge's successor is known only in the next
        // round. The new face is side A of the edges it made and side B of those it shares, hence
        // the choice of pointer; the statement after the loop closes the ring.
        if (previous == nullptr)
            face->edge = e;
        else
            (previous->faceA == face ? previous->nextA : previous->nextB) = e;
        previous = e;
    }
    (previous->faceA == face ? previous->nextA : previous->nextB) = face->edge;

    try {
        // Only vertices from which an edge starts enter the surface. A corner that was replaced by
        // an existing vertex belongs to no edge, passes both tests below and stays in the list to
        // be freed.
        for (WallVertex *&v : p) {
            WallEdge *first = nullptr;
            bool asB = false;
            for (WallEdge *e = surface.edges; e != nullptr && first == nullptr; e = e->next) {
                if (e->vertexA == v)
                    first = e;
                asB = asB || e->vertexB == v;
            }
            if (first != nullptr) {
                v->id = 1 + LargestId(surface.vertices);
                v->edge = first;
                v->next = surface.vertices;
                surface.vertices = v;
                // Ownership passes to the surface here; without the null, NewVertices would free
                // the vertex a second time.
                v = nullptr;
            } else if (asB) {
                throw TVRExcept(VertexOnlyB.Text());
            }
        }
        // Goes through old edges too, since a shared edge may have become nonconvex only now that
        // it has its second face.
        for (const WallEdge *e = surface.edges; e != nullptr; e = e->next)
            if (!e->IsConvex())
                throw TVRExcept(Nonconvex.Text());
    } catch (const TVRExcept &) {
        // Removes just the vertices already moved to the surface. Those still in the local list
        // are freed by NewVertices when the exception leaves, so each is deleted once.
        while (surface.vertices != oldVertices) {
            WallVertex *next = surface.vertices->next;
            delete surface.vertices;
            surface.vertices = next;
        }
        while (surface.edges != oldEdges) {
            WallEdge *next = surface.edges->next;
            delete surface.edges;
            surface.edges = next;
        }
        // The shared edges stay, so they must stop pointing at the face that is deleted below and
        // become free for another one.
        for (WallEdge *e : shared) {
            e->faceB = nullptr;
            e->nextB = nullptr;
        }
        surface.faces = face->next;
        delete face;
        throw;
    }
}

void FlatWall::ParseExtraKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwPosition, &KwVelocity, &KwSpin, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    Vector3D value;
    // On a false return the wall keeps its values, while result still says that a keyword was
    // matched.
    if (!ReadLooseVector(command, value))
        return;
    switch (which) {
    case PositionWord:
        // Moves only the centre about which the wall turns; the vertices of the surface stay where
        // they are.
        rotationCentre = value;
        NotifyWallsChanged();
        break;
    case VelocityWord:
        Velocity() = value;
        NotifyWallVelocities();
        break;
    default:
        Spin() = value;
        break;
    }
}

bool FlatWall::Validate(String &message) {
    Wall::Validate(message);
    // The answer rests on the surface alone: a wall left with neither a face nor a plane is
    // removed again, and the message then replaces whatever the base check wrote.
    if (!surface.Empty())
        return true;
    message = String(MustSpecify.Text());
    Remove();
    return false;
}

namespace {

void MapFace(Body &wall, const WallSurface &surface, const WallFace &face, const int32_t (&box)[6]) {
    const CellGrid &grid = CellSpace::Instance().Grid();
    // Any vertex of a face will do as a point on its plane. An infinite plane has no edge to take
    // one from, so its single vertex is used.
    const Vector3D &onPlane =
        face.edge != nullptr ? face.edge->vertexA->position : surface.vertices->position;
    for (int32_t k = box[2]; k <= box[5]; ++k)
        for (int32_t j = box[1]; j <= box[4]; ++j)
            for (int32_t i = box[0]; i <= box[3]; ++i) {
                // Cells are numbered with x running fastest: with nx = 10 and ny = 5, cell (3, 2,
                // 1) is 3 + 10 * (2 + 5 * 1) = 73. UnmapFromCells uses the same formula and must
                // keep to it.
                const int32_t cell = i + grid.nx * (j + grid.ny * k);
                // The test knows only the face's plane, not its outline; the box is what limits
                // it, so some listed cells may lie beside the face. Neighbouring faces often cross
                // the same cell, and InCell keeps the wall from being listed there twice.
                if (FaceCrossesCell(onPlane, face.normal, i, j, k) && !wall.InCell(cell))
                    wall.AddToCell(cell);
            }
}

} // namespace

bool MapSurfaceToCells(Body &wall, const WallSurface &surface, int32_t *cellBox) {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    // Without a grid the answer is the same as for a face outside it, and neither the box nor the
    // shift is touched.
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return true;
    if (surface.IsPlane()) {
        const int32_t whole[6] = {0, 0, 0, grid.nx - 1, grid.ny - 1, grid.nz - 1};
        if (cellBox != nullptr)
            std::copy(std::begin(whole), std::end(whole), cellBox);
        MapFace(wall, surface, *surface.faces, whole);
    } else if (!surface.Empty()) {
        // Starts inside out, low ends at the grid size and high ends at -1, so the first face
        // replaces all six values.
        int32_t all[6] = {grid.nx, grid.ny, grid.nz, -1, -1, -1};
        const double s = grid.cellSize;
        for (const WallFace *face = surface.faces; face != nullptr; face = face->next) {
            Vector3D low;
            Vector3D high;
            face->Box(low, high);
            const int32_t box[6] = {CellCoordinate(low.x, grid.low.x, s, grid.nx),
                                    CellCoordinate(low.y, grid.low.y, s, grid.ny),
                                    CellCoordinate(low.z, grid.low.z, s, grid.nz),
                                    CellCoordinate(high.x, grid.low.x, s, grid.nx),
                                    CellCoordinate(high.y, grid.low.y, s, grid.ny),
                                    CellCoordinate(high.z, grid.low.z, s, grid.nz)};
            // Must come before MapFace, which turns these coordinates into cell numbers without
            // checking them. Leaving here keeps the old cellBox and MapShift.
            if (box[0] < 0 || box[1] < 0 || box[2] < 0 || box[3] >= grid.nx || box[4] >= grid.ny ||
                box[5] >= grid.nz)
                return true;
            MapFace(wall, surface, *face, box);
            for (int a = 0; a < 3; ++a) {
                all[a] = std::min(all[a], box[a]);
                all[a + 3] = std::max(all[a + 3], box[a + 3]);
            }
        }
        if (cellBox != nullptr)
            std::copy(std::begin(all), std::end(all), cellBox);
    }
    // The shift is measured from the latest complete mapping; Move adds to it until it reaches the
    // tolerance.
    wall.MapShift() = Vector3D();
    return false;
}

bool FlatWall::MapToCells() { return MapSurfaceToCells(*this, surface, cellBox); }

void FlatWall::UnmapFromCells() {
    CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0)
        return;
    int32_t box[6] = {cellBox[0], cellBox[1], cellBox[2], cellBox[3], cellBox[4], cellBox[5]};
    // A negative high end means that no box is known, so the whole grid is searched for the wall.
    if (box[3] < 0) {
        box[3] = grid.nx - 1;
        box[4] = grid.ny - 1;
        box[5] = grid.nz - 1;
    }
    // A box of an older grid is cut to the present one.
    const int32_t counts[3] = {grid.nx, grid.ny, grid.nz};
    for (int a = 0; a < 3; ++a) {
        box[a] = std::max(box[a], 0);
        box[a + 3] = std::min(box[a + 3], counts[a] - 1);
    }
    for (int32_t k = box[2]; k <= box[5]; ++k)
        for (int32_t j = box[1]; j <= box[4]; ++j)
            for (int32_t i = box[0]; i <= box[3]; ++i)
                space.RemoveFromCell(i + grid.nx * (j + grid.ny * k), this);
}

void FlatWall::DetectContacts() {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || cellBox[3] < 0)
        return;
    const double tolerance = ModelState::Instance().tolerance;
    const double s = grid.cellSize;
    const int32_t low[3] = {std::max(cellBox[0], 0), std::max(cellBox[1], 0), std::max(cellBox[2], 0)};
    const int32_t high[3] = {std::min(cellBox[3], grid.nx - 1), std::min(cellBox[4], grid.ny - 1),
                             std::min(cellBox[5], grid.nz - 1)};
    // The cells of the box that list the wall, read once instead of walking a cell's list for each
    // ball near it; read again whenever a contact's callback changed the lists.
    std::vector<uint8_t> held;
    uint64_t heldRevision = 0;
    // Reads the marks at the first question, so a wall with no ball near its box costs nothing,
    // and again once the revision has moved on. The caller must stay inside low and high, as the
    // index is not checked.
    const auto holds = [&](int32_t i, int32_t j, int32_t k) {
        if (held.empty() || heldRevision != space.Revision()) {
            space.MarkHolding(this, low, high, held);
            heldRevision = space.Revision();
        }
        // The index counts from the corner of the box, x fastest: for a box from (2,0,0) to
        // (5,3,1), cell (3,1,1) is 1 + 4 * (1 + 4 * 1) = 21.
        return held[(i - low[0]) +
                    (high[0] - low[0] + 1) * ((j - low[1]) + (high[1] - low[1] + 1) * (k - low[2]))] != 0;
    };
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const double reach = ball->Radius() + ReachFactor * tolerance;
        const Vector3D &c = ball->Position();
        // The ball's cells are cut to the wall's box. Where the two do not meet, a lower end comes
        // out above its upper end and the loops below do not run.
        const int32_t i0 = std::max(CellCoordinate(c.x - reach, grid.low.x, s, grid.nx), low[0]);
        const int32_t i1 = std::min(CellCoordinate(c.x + reach, grid.low.x, s, grid.nx), high[0]);
        const int32_t j0 = std::max(CellCoordinate(c.y - reach, grid.low.y, s, grid.ny), low[1]);
        const int32_t j1 = std::min(CellCoordinate(c.y + reach, grid.low.y, s, grid.ny), high[1]);
        const int32_t k0 = std::max(CellCoordinate(c.z - reach, grid.low.z, s, grid.nz), low[2]);
        const int32_t k1 = std::min(CellCoordinate(c.z + reach, grid.low.z, s, grid.nz), high[2]);
        for (int32_t i = i0; i <= i1; ++i)
            for (int32_t j = j0; j <= j1; ++j)
                for (int32_t k = k0; k <= k1; ++k)
                    if (holds(i, j, k))
                        CreateContact(*ball);
    }
}

bool SurfaceGeometry(const WallSurface &surface, Contact &c, Vector3D &normal, double &overlap, bool strict) {
    const Ball &ball = static_cast<const Ball &>(*std::as_const(c).End1());
    if (surface.IsPlane()) {
        surface.PlaneGeometry(ball.Position(), ball.Radius(), normal, overlap);
        return true;
    }
    const Vector3D &centre = ball.Position();
    bool still = false;
    // The kind decides which type the untyped element pointer is cast to, so the two must always
    // be set as a pair.
    switch (c.Rare().wallElementKind) {
    case VertexElement:
        still = static_cast<const WallVertex *>(c.Rare().wallElement)->InRegion(centre);
        break;
    case EdgeElement:
        still = static_cast<const WallEdge *>(c.Rare().wallElement)->InRegion(centre);
        break;
    case FaceElement:
        still = static_cast<const WallFace *>(c.Rare().wallElement)->InInterior(centre);
        break;
    default:
        break;
    }
    if (!still) {
        // Writes the new element into the contact, not just into this calculation. Null afterwards
        // means that each element the ball touches belongs to another contact, or that it touches
        // none.
        TakeFreeElement(surface, c);
        if (c.Rare().wallElement == nullptr)
            return false;
    }
    // Only ContactGeometry asks for this check; the force law passes false and goes on. The range
    // test relies on the vertex, edge and face kinds being numbered without gaps.
    if (strict && (c.Rare().wallElementKind < VertexElement || c.Rare().wallElementKind > FaceElement))
        throw TVRExcept(UnknownContactTypeMessage.Text());
    surface.ContactGeometry(ball, c.Rare().wallElementKind, c.Rare().wallElement, normal, overlap);
    return true;
}

void FlatWall::CreateContact(Body &other) {
    // A faceted surface needs the other body to be a Ball, as the cast below is not checked;
    // DetectContacts passes nothing else.
    if (surface.IsPlane() || surface.Empty())
        Wall::CreateContact(other);
    else
        UpdateSurfaceContacts(*this, surface, static_cast<Ball &>(other));
}

void FlatWall::ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) {
    if (!SurfaceGeometry(surface, contact, normal, overlap, true))
        overlap = 0.0;
}

void SurfaceForceDisplacement(Body &wall, const WallSurface &surface, Contact &c, const Vector3D &centre,
                              bool clampAlways) {
    Vector3D n;
    double overlap = 0.0;
    if (!SurfaceGeometry(surface, c, n, overlap, false)) {
        c.ClearForces();
        return;
    }
    const Contact &fields = c;
    // Copied by value before the record is overwritten below, because the law is given the normal
    // of the earlier state along with the new one.
    const Vector3D previous = fields.Normal();
    const bool userModel = fields.GetUserModel() != nullptr;
    // The built-in law writes the same normal and point when it runs; a contact model reads them.
    if (overlap <= 0.0 || userModel) {
        const Ball &ball = static_cast<const Ball &>(*fields.End1());
        StateRecord &record = c.State();
        record.normal = n;
        // The point lies in the middle of the overlap, along the normal from the ball's centre:
        // radius 1 and overlap 0.1 put it 0.95 away.
        record.point = ball.Position() + (ball.Radius() - overlap / 2.0) * n;
        // Without a user model this branch means no overlap, so there is no force to compute. With
        // one, the law runs even at zero or negative overlap.
        if (!userModel) {
            c.ClearForces();
            return;
        }
    }
    ApplyWallLaw(c, wall, centre, n, overlap, previous, clampAlways);
}

void FlatWall::ForceDisplacement(Contact &c) {
    SurfaceForceDisplacement(*this, surface, c, rotationCentre, false);
}

void FlatWall::Reset(Body *source) {
    Wall::Reset(source);
    // Requires the source to be an OldWall; the cast does not check it.
    surface.Copy(static_cast<OldWall *>(source)->surface);
}

bool FlatWall::Move() {
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    // The centre is advanced first, so the surface is then moved with the new centre rather than
    // the one from the start of the step.
    rotationCentre += dt * Velocity();
    Position() = rotationCentre;
    // A wall at rest keeps its surface exactly: the motion would recompute the same records.
    if (Velocity() == Vector3D() && Spin() == Vector3D())
        return false;
    MapShift() += surface.Move(dt, Velocity(), Spin(), Position());
    // Each axis is judged alone on the sum of steps since the last mapping: with a tolerance of
    // 0.5 and 0.2 a step along x, the third step reaches 0.6 and returns true.
    return std::fabs(MapShift().x) >= state.tolerance || std::fabs(MapShift().y) >= state.tolerance ||
           std::fabs(MapShift().z) >= state.tolerance;
}

void FlatWall::Remove() {
    // A new wall refused before it was mapped holds no cell: rebuilding the cells for it would drop
    // contacts of the balls that the refused command never touched.
    const bool mapped = cellBox[3] >= 0;
    if (surface.IsPlane())
        surface.Free();
    DropBallImage(*this);
    // The head is read afresh each round, so the loop ends only because Delete takes the contact
    // off this wall's chain.
    while (contacts != nullptr)
        Contact::Delete(contacts, true);
    WallList::Instance().Remove(this);
    if (mapped)
        CellSpace::Instance().RemapAll();
    NotifyWallsChanged();
}

void FlatWall::Save(File &stream) {
    Wall::Save(stream);
    surface.Save(stream);
}

void FlatWall::Restore(File &stream) {
    // Reads in the order in which Save writes, base part first; a change to one needs the same
    // change in the other.
    Wall::Restore(stream);
    surface.Restore(stream);
    // The cell box is not taken from the stream. Marked as unmapped, the wall is passed over by
    // DetectContacts until it is mapped again.
    const int32_t unmapped[6] = {0, 0, 0, -1, -1, -1};
    std::copy(std::begin(unmapped), std::end(unmapped), cellBox);
}

void FlatWall::Relink() {
    Wall::Relink();
    surface.Relink();
}

namespace {

// Calls visit with each corner of the face in boundary order.
template <typename Visit> void ForEachCorner(const WallFace &face, Visit visit) {
    // Needs a face that has an edge, which is why both callers skip faces without one. The test at
    // the end lets the first corner through and also stops at a ring that is not closed.
    const WallEdge *e = face.edge;
    do {
        visit(e->StartIn(&face)->position);
        e = e->NextIn(&face);
    } while (e != nullptr && e != face.edge);
}

} // namespace

void FlatWall::Draw(WallDrawList &list) {
    std::vector<Vec3f> corners;
    for (const WallFace *face = surface.faces; face != nullptr; face = face->next) {
        if (face->edge == nullptr)
            continue;
        corners.clear();
        ForEachCorner(*face,
                      [&](const Vector3D &p) { corners.emplace_back(float(p.x), float(p.y), float(p.z)); });
        list.AddPolygon(corners.data(), int32_t(corners.size()), id);
    }
}

void FlatWall::CollectPolygons(std::vector<int32_t> &colours, std::vector<int32_t> &counts,
                               std::vector<int32_t> &ids, std::vector<Vector3D> &points) const {
    for (const WallFace *face = surface.faces; face != nullptr; face = face->next) {
        if (face->edge == nullptr)
            continue;
        ids.push_back(id);
        colours.push_back(color);
        ForEachCorner(*face, [&](const Vector3D &p) { points.push_back(p); });
        // Stores the running total, not the corners of this face: two four-sided faces put into
        // empty arrays give 4 and 8, so a polygon's points begin where the previous count ends.
        counts.push_back(int32_t(points.size()));
    }
}
