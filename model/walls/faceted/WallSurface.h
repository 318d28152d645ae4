#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstddef>
#include <cstdint>

class Ball;
class File;
struct WallEdge;
struct WallFace;

// The faceted surface of flat walls: vertices, edges and faces in a winged-edge structure, or one
// infinite plane (a face without edges and one vertex, its origin). Records live in the model heap.
// Orientation: a face's boundary runs through its edges, from `edge` on by nextA where the face is
// the edge's faceA and by nextB otherwise; the normal follows the right-hand rule over it and points
// outside; two faces sharing an edge run it in opposite directions.

struct WallRecord {
    static void *operator new(std::size_t size);
    static void operator delete(void *block);
};

struct WallVertex : WallRecord {
    WallVertex *next = nullptr;
    Vector3D position;
    Vector3D spare;
    int32_t id = 0;
    // An edge whose vertexA this vertex is.
    WallEdge *edge = nullptr;
    uint16_t saveIndex = 0;

    // True when p lies in the region nearer to this vertex than to its edges and faces.
    bool InRegion(const Vector3D &p) const;
};

struct WallEdge : WallRecord {
    WallEdge *next = nullptr;
    WallEdge *nextA = nullptr;
    WallEdge *nextB = nullptr;
    WallFace *faceA = nullptr;
    WallFace *faceB = nullptr;
    WallVertex *vertexA = nullptr;
    WallVertex *vertexB = nullptr;
    double length = 0.0;
    Vector3D direction;
    int32_t id = 0;
    uint16_t saveIndex = 0;

    // length and direction from the vertices.
    void Measure();
    // The edge after this one around the face.
    WallEdge *NextIn(const WallFace *face) const { return face == faceA ? nextA : nextB; }
    WallVertex *StartIn(const WallFace *face) const { return face == faceA ? vertexA : vertexB; }
    WallVertex *EndIn(const WallFace *face) const { return face == faceA ? vertexB : vertexA; }
    bool IsConvex() const;
    bool InRegion(const Vector3D &p) const;
    bool OutsideWedge(const Vector3D &p) const;
    double LineDistance(const Vector3D &p) const;
};

struct WallFace : WallRecord {
    WallFace *next = nullptr;
    // First edge of the boundary; null for the infinite plane.
    WallEdge *edge = nullptr;
    Vector3D normal;
    int32_t id = 0;
    uint16_t saveIndex = 0;

    // True when p lies strictly inside the prism over the face.
    bool InInterior(const Vector3D &p) const;
    // The edge of the boundary whose successor is e; null when e is not in it.
    WallEdge *EdgeBefore(const WallEdge *e) const;
    void Box(Vector3D &low, Vector3D &high) const;
};

// Where on a surface a ball touches: 0 the infinite plane, 3 a vertex, 4 an edge, 5 a face.
enum WallElementKind : int32_t { PlaneElement = 0, VertexElement = 3, EdgeElement = 4, FaceElement = 5 };

// The three lists of one surface, headed by the owning wall.
struct WallSurface {
    WallVertex *vertices = nullptr;
    WallFace *faces = nullptr;
    WallEdge *edges = nullptr;

    bool Empty() const { return faces == nullptr; }
    bool IsPlane() const { return faces != nullptr && faces->edge == nullptr; }

    // Extends the box by every vertex met on the faces' boundaries.
    void Extent(Vector3D &low, Vector3D &high) const;
    WallVertex *FindVertexNear(const Vector3D &p, double tolerance) const;
    WallVertex *FindVertexById(int32_t id) const;
    WallEdge *FindEdgeById(int32_t id) const;
    WallFace *FindFaceById(int32_t id) const;
    // 1-based positions; null for 0 or past the end.
    WallVertex *VertexAt(uint32_t position) const;
    WallEdge *EdgeAt(uint32_t position) const;
    WallFace *FaceAt(uint32_t position) const;
    // 1-based position of a record in its list, 0 for null or a record not in it.
    uint32_t PositionOf(const WallVertex *vertex) const;
    uint32_t PositionOf(const WallEdge *edge) const;
    uint32_t PositionOf(const WallFace *face) const;

    // Whether the ball is within reach of the surface and of what: faces, then convex edges, then
    // vertices, first in list order.
    bool ContactTest(const Ball &ball, int32_t &kind, void *&element) const;
    // Calls visit(kind, element) for each face, convex edge and vertex (in that order, each in list order)
    // that a ball centred at c is within reach of and in the region of, until visit answers true; whether
    // it did. Not for the infinite plane.
    template <class Visit> bool FindTouched(const Vector3D &c, double reach, Visit visit) const;
    // Whether a ball centred at c is within reach of the element and in its region, as FindTouched finds
    // it.
    bool Touches(const Vector3D &c, double reach, int32_t kind, const void *element) const;
    // The unit normal from the ball's centre towards the surface and the overlap.
    void ContactGeometry(const Ball &ball, int32_t kind, const void *element, Vector3D &normal,
                         double &overlap) const;
    // The same for the infinite plane (IsPlane), from the ball's centre and radius.
    void PlaneGeometry(const Vector3D &centre, double radius, Vector3D &normal, double &overlap) const {
        normal = -1.0 * faces->normal;
        overlap = radius - (centre - vertices->position).Dot(faces->normal);
    }
    // The first positive overlap of the ball with the plane, a face, an edge or a vertex; 0 if none.
    double Overlap(const Ball &ball, bool deep) const;
    // Rigid motion by one step; answers the displacement bound per axis. Raises "Not calculated
    // wall motion" when the rotation cannot be solved.
    Vector3D Move(double dt, const Vector3D &velocity, const Vector3D &spin, const Vector3D &centre);
    // Copies the source's records after this surface's, re-linked by id.
    void Copy(const WallSurface &source);
    void Save(File &stream);
    // Frees the surface, then reads the records; links stay saved positions until Relink.
    void Restore(File &stream);
    // Links from saved positions; raises for a surface whose boundaries do not close.
    void Relink();
    void Free();

    int32_t VertexCount() const;
    int32_t EdgeCount() const;
    int32_t FaceCount() const;
};

template <class Visit> bool WallSurface::FindTouched(const Vector3D &c, double reach, Visit visit) const {
    for (WallFace *face = faces; face != nullptr; face = face->next)
        if (Touches(c, reach, FaceElement, face) && visit(int32_t(FaceElement), face))
            return true;
    for (WallEdge *e = edges; e != nullptr; e = e->next)
        if (Touches(c, reach, EdgeElement, e) && visit(int32_t(EdgeElement), e))
            return true;
    for (WallVertex *v = vertices; v != nullptr; v = v->next)
        if (Touches(c, reach, VertexElement, v) && visit(int32_t(VertexElement), v))
            return true;
    return false;
}

// Whether the plane through p with the normal n passes through the cell (1 to 7 corners in front).
bool FaceCrossesCell(const Vector3D &p, const Vector3D &n, int32_t i, int32_t j, int32_t k);
