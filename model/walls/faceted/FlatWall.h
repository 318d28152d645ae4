#pragma once

#include "model/walls/Wall.h"
#include "model/walls/faceted/WallSurface.h"

#include <cstdint>
#include <vector>

// The wall type "flat": one convex faceted surface built face by face, or an infinite plane. It is
// the default type of the WALL command and is always listed in the cell space (kind 201).
class FlatWall : public Wall {
public:
    static constexpr int32_t FlatTypeId = 908;

    FlatWall(uint32_t wallId, bool registration);
    ~FlatWall() override;

    int32_t TypeId() override { return FlatTypeId; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    using Wall::Position;
    void Position(Vector3D &out) const override { out = Vector3D(); }
    bool MapToCells() override;
    void UnmapFromCells() override;
    void DetectContacts() override;
    // A contact for each face, edge and vertex the ball touches (UpdateSurfaceContacts); the infinite
    // plane's one by the plain test.
    void CreateContact(Body &other) override;
    void ForceDisplacement(Contact &contact) override;
    bool LawMayWait() const override { return true; }
    Wall *Create(uint32_t wallId) override;
    // The face builder: "face" and the plane's "normal" and "origin".
    void ParseTypeKeywords(Command &command, int &result) override;
    // "position", "velocity" and "spin".
    void ParseExtraKeywords(Command &command, int &result) override;
    const char *TypeName() const override { return "flat"; }
    void Extent(Vector3D &low, Vector3D &high) const override;
    void Remove() override;
    bool ContactTest(Ball &ball, int32_t &type, void *&datum) override;
    // Raises "Not specified contact object type in F.D. Law" for an element kind it does not know.
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override;
    bool Move() override;
    // One polygon a face with edges, in face-list order; an infinite plane draws nothing.
    void Draw(WallDrawList &list) override;
    double BallOverlap(Ball &ball, bool deep) override;
    bool Validate(String &message) override;

    // The box of cells the wall is listed in, both ends included; i1 < 0 when never mapped.
    int32_t cellBox[6] = {0, 0, 0, -1, -1, -1};
    WallSurface surface;

    // Per face with edges, in face-list order: the id, the colour, the corners in boundary order and
    // then the size of points after them, so that counts run on across walls that share the arrays.
    void CollectPolygons(std::vector<int32_t> &colours, std::vector<int32_t> &counts,
                         std::vector<int32_t> &ids, std::vector<Vector3D> &points) const;

    // The wall's own fields reset and the old wall's surface copied in.
    void Reset(Body *source) override;

private:
    void BuildFace(Command &command);
};

// What flat walls and old faceted walls share over their surfaces.
// Lists the wall in the cells its faces cross and keeps the box of those cells when given one;
// true when a face leaves the grid.
bool MapSurfaceToCells(Body &wall, const WallSurface &surface, int32_t *cellBox);
// The normal and overlap of the contact, its element replaced when the ball has left its region by the
// first one the ball touches that no other contact of the ball with the wall keeps; false when there is
// none.
bool SurfaceGeometry(const WallSurface &surface, Contact &contact, Vector3D &normal, double &overlap,
                     bool strict);
// The force-displacement law of a ball against the surface, centre the wall's centre of rotation.
void SurfaceForceDisplacement(Body &wall, const WallSurface &surface, Contact &contact,
                              const Vector3D &centre, bool clampAlways);
