#pragma once

#include "graph/modelitems/VectorPlotItem.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <functional>

class Ball;
class Camera;
class OldWall;
class RemoteFunctionCall;
class Wall;

// The base of the items that draw one arrow per ball (and per wall vertex when it includes the
// walls) for a vector quantity, or one disc per ball for a scalar one: positive values in colour
// 0, the others in colour 1. Only points the window shows count. In partition mode the master asks
// its clients for their largest value and for their points and values.
class ModelVectorPlotItem : public VectorPlotItem {
public:
    ModelVectorPlotItem(ModelView *view, bool prototype, bool includeWalls, bool scalar, float scale);

    std::int32_t MaxColors() override { return scalar_ ? 2 : 1; }
    bool HasRange() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    float FindMaximum() override;
    void DrawVectors() override;

    // The values of the kind: at a vertex of a flat wall or of an old wall (zero unless the kind
    // says otherwise) and of a ball.
    virtual Vector3D WallNodeValue(const Wall &wall, const Vector3D &node);
    virtual Vector3D OldWallVertexValue(const OldWall &wall, const Vector3D &vertex);
    virtual Vector3D BallValue(const Ball &ball) = 0;

    bool IncludeWalls() const { return includeWalls_ != 0; }
    bool Scalar() const { return scalar_ != 0; }

    // A client's answer to the master's vector call: its largest value in the window, or its
    // points and values. Only the kinds a client can serve are looked up.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    // An arrow of the value, or a disc of its first component in the colour of its sign.
    void DrawValue(const Vector3D &point, const Vector3D &value);

private:
    // With the multi-processor flag, the items titled "Velocity" and "Displacement" draw the arrows of
    // the brick model's nodes that the window shows, without range or filter.
    void DrawBrickNodeVectors(const std::function<bool(const Vector3D &)> &visible);
    // The call, the mode, the include-walls byte, the type id, the filter and the camera.
    void RequestClients(std::uint8_t mode, bool walls, Camera &camera);

    std::uint8_t includeWalls_;
    std::uint8_t scalar_;
};
