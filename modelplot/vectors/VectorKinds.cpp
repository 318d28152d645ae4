/*
 * Reads from balls and walls the values that the vector items plot. Vector kinds return the
 * quantity itself, while scalar kinds pack theirs into x for the base class to draw as a disc.
 */
#include "modelplot/vectors/VectorKinds.h"

#include "model/balls/Ball.h"
#include "model/thermal/BallThermal.h"
#include "model/walls/Wall.h"
#include "model/walls/old/OldWall.h"

namespace {

// The velocity of a point carried by a body moving at v and spinning at w about its position.
Vector3D CarriedVelocity(const Body &body, const Vector3D &p) {
    // With v = (1, 0, 0), w = (0, 0, 2) and p one unit along x from the position, the cross
    // product is (0, 2, 0) and the result (1, 2, 0).
    return body.Velocity() + Vector3D::Cross(body.Spin(), p - body.Position());
}

Vector3D ScalarValue(double s) { return Vector3D(s, 0, 0); }

} // namespace

Vector3D VelocityPlotItem::WallNodeValue(const Wall &wall, const Vector3D &node) {
    return CarriedVelocity(wall, node);
}

Vector3D VelocityPlotItem::OldWallVertexValue(const OldWall &wall, const Vector3D &vertex) {
    return CarriedVelocity(wall, vertex);
}

Vector3D VelocityPlotItem::BallValue(const Ball &ball) { return ball.Velocity(); }

Vector3D DisplacementPlotItem::BallValue(const Ball &ball) { return ball.Displacement(); }

Vector3D ExtraVectorPlotItem::BallValue(const Ball &ball) { return ExtraVector<Vector3D>(ball); }

Vector3D TemperaturePlotItem::BallValue(const Ball &ball) { return ScalarValue(BallTemperature(ball)); }

Vector3D PobPlotItem::BallValue(const Ball &ball) {
    return ScalarValue(ball.thermal ? ball.thermal->NetPower(ball) : 0.0);
}
