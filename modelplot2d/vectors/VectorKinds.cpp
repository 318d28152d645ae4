/*
 * Supplies the value each vector kind reads from a disk, and for velocity from a wall node too.
 * The two scalar kinds travel in the vector's x with y at 0, so a temperature of 5 becomes (5, 0).
 */
#include "modelplot2d/vectors/VectorKinds.h"

#include "model/thermal/ThermalOf.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallNodes.h"

namespace plot2d {

namespace {

Vector2D ScalarValue(double s) { return Vector2D(s, 0.0); }

} // namespace

Vector2D VelocityPlotItem::NodeVector(const model2d::WallNode &node) { return node.velocity; }

Vector2D VelocityPlotItem::BallVector(const model2d::Ball &ball) { return ball.Velocity(); }

Vector2D DisplacementPlotItem::BallVector(const model2d::Ball &ball) { return ball.Displacement(); }

Vector2D ExtraVectorPlotItem::BallVector(const model2d::Ball &ball) { return ExtraVector<Vector2D>(ball); }

Vector2D TemperaturePlotItem::BallVector(const model2d::Ball &ball) {
    return ScalarValue(ball.thermal ? ball.thermal->temperature : 0.0);
}

Vector2D PobPlotItem::BallVector(const model2d::Ball &ball) {
    // The record is tested before it is dereferenced; without one the 0 counts as not positive and
    // takes colour 1.
    return ScalarValue(ball.thermal ? ThermalOf<Dim2>::NetPower(*ball.thermal, ball) : 0.0);
}

} // namespace plot2d
