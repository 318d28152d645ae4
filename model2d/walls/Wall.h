#pragma once

#include "model2d/bodies/Body.h"

#include <cstdint>

class Command;
class ModelDrawList2D;
class String;

namespace model2d {

class Ball;
struct WallNode;

// The base of every wall type of the plane: a body that moves only as the user tells it, translating
// with its velocity and turning with its spin about its origin. A point carried with it (trackPoint) is
// the centre of a circle wall and the point of a point wall. The plain wall (type 900) is never created
// by a command; its members carry the three-dimensional wall's names where the field is the same.
class Wall : public Body {
public:
    static constexpr int32_t GeneralTypeId = 900;

    // A wall with an id is appended to the wall list; one built with the registration flag is a
    // prototype of its type.
    Wall(uint32_t wallId, bool registration);
    ~Wall() override;

    int32_t TypeId() override { return GeneralTypeId; }
    int32_t KindId() override { return WallKind; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    using Body::Position;
    void Position(Vector3D &out) const override { out = Vector3D(trackPoint.x, trackPoint.y, 0.0); }

    // With walls kept in the cells, lists the wall in every cell of the walls' box that it crosses by
    // the type's test of the cell's corners; true when the box leaves the grid.
    bool MapToCells() override;
    // Leaves every cell of the grid.
    void UnmapFromCells() override;
    // The disks near it, through the cells when the wall is listed there (always for a line wall), else
    // every disk: a wall made or moved across disks at rest touches them at once.
    void DetectContacts() override;
    // Makes a contact with a disk that touches the wall, drops an unbonded one it has left.
    void CreateContact(Body &ball) override;
    // Whether the disk touches the wall, with the feature it touches and the node of a line wall's
    // segment; the plain wall has no surface.
    virtual bool ContactTest(const Ball &ball, int32_t &featureKind, WallNode *&node) const;
    // The disk-wall law on the normal and overlap of the wall's geometry.
    void ForceDisplacement(Contact &contact) override;
    // The unit normal from the disk into the wall and the overlap of the contact; the plain wall
    // leaves both.
    virtual void ContactGeometry(Contact &, Vector2D &, double &) {}
    // The normal of the type's geometry, which a new contact takes when it is made.
    Vector2D NewContactNormal(Contact &contact);
    // Adds a contact's force along its normal to a type's own sum; the plain wall keeps none.
    virtual void AddRadialForce(const Vector2D &, const Vector2D &) {}
    // How far the disk reaches into the wall; 0 for the plain wall.
    virtual double BallOverlap(const Ball &, bool) const { return 0.0; }
    // Takes the wall out of the model (its contacts and the list); the caller frees it.
    virtual void Remove();
    // Widens the box by the wall's own; the plain wall adds nothing.
    virtual void Extent(Vector2D &low, Vector2D &high) const;
    // Counts a corner of a cell, taken relative to trackPoint, into the two counts of the type's
    // test; whether the four corners' counts make the cell one the wall crosses. The plain wall
    // crosses none.
    virtual void ClassifyCorner(double, double, int &, int &) const {}
    virtual bool CrossesCell(int, int) const { return false; }
    // Adds the wall's shapes, with its id, to a drawing list; the plain wall has none.
    virtual void Draw(ModelDrawList2D &) {}

    // The type's own words of the WALL command (for a new wall, and for line walls); then the words of
    // both wall commands. Each sets the reader's code of the word at the command's position and leaves
    // it when the word is none of its own; the plain wall has none.
    virtual void ParseTypeKeywords(Command &, int &) {}
    virtual void ParseExtraKeywords(Command &, int &) {}
    // The name the WALL command's "type" chooses and the listings show.
    virtual const char *TypeName() const { return "GeneralWall"; }
    // A new wall of this type with the id, in no list unless the type puts it there.
    virtual Wall *Create(uint32_t wallId);
    // One step of rigid motion; true when the wall has moved far enough to be mapped again.
    virtual bool Move();
    virtual void AfterMove() {}
    // Adds the step's translation (not the turn) to mapShift; true at the cell tolerance.
    virtual bool AccumulateMove();
    virtual void ClearForces();
    // Completes the wall's geometry; false with the message after the type removed the wall.
    virtual bool Validate(String &message);
    // The wall made from an old wall: the plain fields back to their start (the source is the type's).
    virtual void Reset(Body *source);

    Vector2D trackPoint;
    // The centre of the turn and the wall's reported position ("x", "y").
    Vector2D origin;
    Vector2D reservedVectorA;
    double reservedValueA = 0.0;
    double reservedValueB = 0.0;
    uint8_t edgeCheck = 1;
    // Set by "x" and "y".
    uint8_t centreGiven = 0;
    // The accumulated turn.
    double rotation = 0.0;
    double reservedVectorB = 0.0;
    uint8_t maxFriction = 0;
    uint8_t skipRemap = 0;
    uint8_t temperatureGiven = 0;
    double temperature = 0.0;
};

// Asks the wall for a contact with each disk once for every cell within the disk's reach that lists
// the wall.
void DetectWallContactsInCells(Body &wall);

} // namespace model2d
