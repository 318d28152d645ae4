#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/camera/CuttingPlane.h"
#include "graph/items/TargetRange.h"
#include "kernel/maths/Vec3f.h"

#include <cstdint>
#include <ostream>

class File;

// How a three-dimensional window turns world points into a picture: the viewing mode, the eye, the
// model centre and rotation, the plane-mode orientation, perspective or parallel projection, the
// view matrix and the cutting plane. It hands the rectangle of projected coordinates it shows to
// its target range. Eye coordinates: x to the right, y along the viewing direction, z up.
class Camera {
public:
    enum Mode : std::int32_t { FirstPerson = 0, ModelMode = 1, PlaneMode = 2 };
    // The bytes of the camera's record, after the target range's own.
    static constexpr int RecordBytes = 198;

    Camera();
    virtual ~Camera() = default;
    Camera(const Camera &) = delete;
    Camera &operator=(const Camera &) = delete;

    // Every default but the normal-given flag; automatic target; the default cutting plane.
    void Reset();
    // The interactive reset of the current mode.
    void ResetForMode();
    // The settings of the other camera; the normal-given flag, the eye depth offset and the facing
    // sign stay.
    void Copy(const Camera &other);

    void SetPoint(const Vec3f &v);
    void SetDirection(const Vec3f &v);
    void SetUp(const Vec3f &v);
    void SetRotation(const Vec3f &v) { rotation = v; }
    void SetNormal(const Vec3f &v);
    void SetDip(float angle);
    void SetDipDirection(float angle);

    Vec3f WorldToEye(const Vec3f &p) const { return viewMatrix.Transform(p - eyePosition); }
    Vec3f EyeToWorld(const Vec3f &e) const { return inverseMatrix.Transform(e) + eyePosition; }
    // The projected point; a size given is scaled with the point in perspective. Points at or
    // behind the eye go 1e20 times their lateral offset away.
    Point2f Project(const Vec3f &p, float *size = nullptr) const;
    // The world point on the plane through the centre across the viewing direction.
    Vec3f Unproject(float x, float y) const { return EyeToWorld(Vec3f(x, distance, y)); }
    // The eye distance at which the box fills the viewing angle seen along the direction.
    float FitDistance(const Box3f &box, const Vec3f &direction, const Vec3f &centre) const;

    // The entry step of the new mode from the old one, then the mode (any number is stored).
    void SetMode(std::int32_t m);
    // Rebuilds the eye from the quantities of the model or plane mode.
    void UpdateEye();
    // Before each drawing: the eye, the view matrix, the shown target and the facing sign.
    void Update();
    // By a vector in eye coordinates.
    void Move(const Vec3f &v);
    // By three angles.
    void Rotate(const Vec3f &v);
    void Zoom(float f);
    // Shows the part of the picture inside the device rectangle; nothing for one under 4 units.
    void ZoomToRect(const DeviceRect &r);
    // Each rotation angle into [0, 2 pi), with a margin of 1e-5.
    void WrapRotation();

    void Save(File &stream);
    void Restore(File &stream);
    // The target range's state, then each field of the record as a packet of its own.
    // The receiver rebuilds the view matrix from the eye it receives, so that it projects as the
    // sender does.
    void SendState(std::int32_t process);
    void ReceiveState(std::int32_t process);
    void List(std::ostream &out) const;

    // Shared by all cameras: the next model-mode UpdateEye keeps the stored view matrix.
    static bool &KeepMatrix();

    TargetRange targetRange;
    std::int32_t mode = ModelMode;
    Vec3f eyePosition;
    Vec3f eyeDirection;
    Vec3f eyeVertical;
    std::uint8_t autoEyePosition = 1;
    Vec3f centre;
    Vec3f rotation;
    float distance = 1.0f;
    std::uint8_t autoCentre = 1;
    std::uint8_t autoDistance = 1;
    Vec3f planeNormal;
    float dip = 0.0f;
    float dipDirection = 0.0f;
    float zAngle = 0.0f;
    std::uint8_t normalGiven = 0;
    Matrix3f viewMatrix;
    Matrix3f inverseMatrix;
    float rotationIncrement = 0.0f;
    float magnification = 1.0f;
    float viewingAngle = 0.0f;
    float viewSize = 10.0f;
    std::uint8_t perspective = 1;
    std::uint8_t autoViewSize = 1;
    float eyeDepthOffset = 0.0f;
    CuttingPlane cuttingPlane;
    float facingSign = 1.0f;

private:
    // The view matrix and its inverse from the eye's direction and vertical.
    void BuildViewMatrix();
    void EnterModelMode();
    void EnterPlaneMode();
    // The centre in front of an explicit first-person eye.
    void CentreFromEye();
    void SetPlaneFromMatrix(const Matrix3f &m);
    void Magnify(float f);
    // Calls field with every field of the record in its order.
    template <typename Field> void VisitRecord(Field &&field);
};
