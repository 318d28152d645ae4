#pragma once

#include "kernel/maths/Matrix3.h"
#include "model/bodies/Body.h"

#include <cstdint>

class Ball;
class Command;
class Message;
class String;
class WallDrawList;

// The base of every wall type: a body of prescribed shape that balls touch and that moves only as
// the user tells it, with a velocity and a spin about its centre of rotation. The types supply
// their geometry through the slots from Create on; the cell mapping, the contact detection and the
// force-displacement law are common. No plain wall (type 900) is ever created.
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
    void Position(Vector3D &out) const override { out = origin; }
    bool MapToCells() override;
    void UnmapFromCells() override;
    void DetectContacts() override;
    void CreateContact(Body &other) override;
    void ForceDisplacement(Contact &contact) override;

    // A new wall of this type with the id, in no list unless the type puts it there.
    virtual Wall *Create(uint32_t wallId);
    // Geometry keywords of the type, then keywords every wall of the type takes; result is the
    // keyword reader's code.
    virtual void ParseTypeKeywords(Command &command, int &result);
    virtual void ParseExtraKeywords(Command &command, int &result);
    virtual const char *TypeName() const { return "GeneralWall"; }
    // Widens the box by the wall's own; an infinite wall leaves it as it is.
    virtual void Extent(Vector3D &low, Vector3D &high) const;
    // Deletes the wall's contacts, takes it out of the cells and the wall list; not destroyed.
    virtual void Remove();
    // A cell corner in the wall's frame, relative to the origin: counts it when it lies on the
    // outer side of the surface, or beyond its ends or edges.
    virtual void ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const;
    virtual bool CrossesCell(int outside, int beyond) const;
    // True when the ball is within reach of the surface; writes the contact type and datum.
    virtual bool ContactTest(Ball &ball, int32_t &type, void *&datum);
    // The unit normal from the ball's centre towards the wall (in the local frame of a finite
    // wall) and the overlap, positive when the ball penetrates.
    virtual void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap);
    // The normal of the type's geometry in model coordinates, which a new contact takes when it is made.
    virtual Vector3D ModelNormal(Contact &contact);
    virtual void AddRadialForce(const Vector3D &force, const Vector3D &normal);
    // One step of motion; true when the wall has moved far enough to be mapped again.
    virtual bool Move();
    // The velocity of a point of the wall due to its spin, at the middle of the step.
    virtual Vector3D RotationVelocity(const Vector3D &point) const;
    virtual double ReachDistance() const { return 1.0; }
    virtual void AfterMove() {}
    // Adds the step's displacement of the wall's reach point to mapShift; true at the tolerance.
    virtual bool AccumulateMove();
    // Adds the wall's shape to a display list; the plain wall draws nothing.
    virtual void Draw(WallDrawList &) {}
    virtual double BallOverlap(Ball &ball, bool deep);
    virtual void ClearForces();
    // Completes the wall's geometry; false with the message after the type removed the wall.
    virtual bool Validate(String &message);
    // The wall made from an old wall: the plain fields back to their start.
    virtual void Reset(Body *source);

    void RotationCentre(Vector3D &out) const { out = rotationCentre; }

    Vector3D origin;
    Vector3D rotationCentre;
    Vector3D reservedVectorA;
    double reservedValueA = 0.0;
    double reservedValueB = 0.0;
    uint8_t edgeCheck = 1;
    uint8_t centreGiven = 0;
    Vector3D rotation;
    Vector3D reservedVectorB;
    uint8_t maxFriction = 0;
    uint8_t skipRemap = 0;
    uint8_t finite = 0;
    uint8_t temperatureGiven = 0;
    double temperature = 0.0;

protected:
    // The step's translation and the origin's turn about the moved centre.
    void Translate(double dt);
    bool AccumulateFrom(const Vector3D &reachPoint);
    // Lists the wall in every cell of the box of all mapped walls that its surface crosses.
    bool MapCorners(const Matrix3 *toLocal);
    void ForceDisplacementIn(Contact &contact, const Matrix3 *toLocal, const Matrix3 *toModel);
    // The law of a contact whose normal (in the frame of the law) and overlap are known; the
    // previous normal, in model coordinates, turns the shear force into the new contact plane.
    void ApplyLaw(Contact &contact, const Vector3D &normal, double overlap, const Vector3D &previousNormal,
                  const Matrix3 *toLocal, const Matrix3 *toModel);
};

// Answers whether the ball is within reach of the wall and of which element.
using WallContactTest = bool (*)(Body &wall, Ball &ball, int32_t &type, void *&datum);
// The unit normal, in model coordinates, from the ball's centre towards the wall at the contact's element.
using WallContactNormal = Vector3D (*)(Body &wall, Contact &contact);
// Makes, keeps or drops the ball's contact with the wall by the test: a contact whose test fails is
// deleted (not forced) unless it is bonded. A new contact takes its normal from the wall's surface.
void UpdateWallContact(Body &wall, Ball &ball, WallContactTest test, WallContactNormal normal);
// Every ball within reach of a cell that lists the wall offers the wall a contact.
void DetectWallContactsInCells(Body &wall);
// The wall law in model coordinates about the centre of rotation. With clampAlways a no-tension
// contact is kept from pulling also without normal damping.
void ApplyWallLaw(Contact &c, Body &wall, const Vector3D &centre, const Vector3D &n, double overlap,
                  const Vector3D &previousNormal, bool clampAlways);

// The base of the wall types with a local frame whose z axis is the wall's axis.
class FiniteWall : public Wall {
public:
    FiniteWall(uint32_t wallId, bool registration);

    void Restore(File &stream) override;
    void Save(File &stream) override;
    bool MapToCells() override;
    void ForceDisplacement(Contact &contact) override;
    Vector3D ModelNormal(Contact &contact) override;
    bool Move() override;
    bool AccumulateMove() override;
    virtual void BuildFrame(Matrix3 &local, Matrix3 &model) const;
    virtual void BuildFrameAlternate(Matrix3 &local, Matrix3 &model) const;

    // A point in the local frame: toLocal x (point - origin).
    Vector3D LocalPoint(const Vector3D &point) const { return Matrix3::Apply(toLocal, point - origin); }

    Vector3D axis;
    double axialAngle = 0.0;
    Matrix3 toLocal;
    Matrix3 toModel;

protected:
    // The origin midway between the ends and the axis from the first to the second.
    void PlaceBetween(const Vector3D &first, const Vector3D &second, double &length);
    // The ends of a wall of the length, centred on the origin along the axis.
    void EndsAlongAxis(double length, Vector3D &first, Vector3D &second) const;
    // A failed validation: the message set and the wall removed.
    bool Refuse(String &message, const Message &text);
    // A finite wall is placed between its ends, an infinite one keeps its given axis; refused (false)
    // when the ends coincide (as do ends never given) or the axis is zero.
    bool PlaceOrCheckAxis(String &message, bool infinite, const Vector3D &first, const Vector3D &second,
                          double &length);
};
