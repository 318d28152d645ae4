#pragma once

#include "graph/modelitems/VectorPlotItem.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

class Range;
class RemoteFunctionCall;
struct ScreenRect;

namespace model2d {
class Ball;
struct WallNode;
} // namespace model2d

namespace plot2d {

// The base of the plane's items that draw one arrow per disk (and, with `walls`, per node of the old
// walls and line walls) for a vector quantity, or with `disc` one disc per disk for a scalar held in
// the vector's x: positive values in colour 0, the others in colour 1. Only points inside the visible
// rectangle count, projected for drawing in camera mode and as they are for the maximum. In
// partition mode the master asks its clients for their largest value and for their points and
// vectors; an automation client gets the item's header alone.
class ModelVectorPlotItem : public VectorPlotItem {
public:
    ModelVectorPlotItem(ModelView *view, bool prototype, bool walls, bool disc, float scale);

    std::uint8_t Dimension() override { return 2; }
    std::int32_t MaxColors() override { return Disc() ? 2 : 1; }
    bool HasRange() override { return true; }
    float FindMaximum() override;
    void DrawVectors() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    // The vector at a node of an old wall or a line wall (0 unless the kind says otherwise), and of a disk.
    virtual Vector2D NodeVector(const model2d::WallNode &node);
    virtual Vector2D BallVector(const model2d::Ball &ball) = 0;

    bool Walls() const { return walls_ != 0; }
    bool Disc() const { return disc_ != 0; }

    // A client's answer to the master's call: its largest value inside the rectangle, or its points and
    // vectors. The extra kind raises "Cannot plot extra vectors in parallel mode"; a type id of no vector
    // kind raises the communication error of that id.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

private:
    // An arrow of the vector, or a disc of its x in the colour of its sign.
    void DrawValue(const Vector2D &point, const Vector2D &value);
    // The call, the mode, the walls byte, the type id, the range and the camera.
    void RequestClients(std::uint8_t mode, bool walls, Window3D &window);

    std::uint8_t walls_;
    std::uint8_t disc_;
    // While the item is sent to an automation client, the clients' records are read and dropped.
    bool headerOnly_ = false;
};

} // namespace plot2d
