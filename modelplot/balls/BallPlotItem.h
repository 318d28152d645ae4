#pragma once

#include "kernel/maths/Vector3D.h"
#include "modelplot/balls/PlotItemWithFlag.h"

#include <cstdint>
#include <vector>

class Ball;
class FieldBuffer;
class RemoteFunctionCall;

// What a client sends of one ball: centre, radius, colour attribute and id, in 40 bytes.
struct BallPlotRecord {
    static constexpr std::uint32_t Bytes = 40;

    static BallPlotRecord Of(const Ball &ball);
    static BallPlotRecord Receive(std::int32_t source);
    void Write(FieldBuffer &out) const;

    Vector3D centre;
    double radius = 0.0;
    std::uint8_t colour = 0;
    std::int32_t id = 0;
};

// The plot item "ball": every ball the item's filter passes, as a shaded sphere labelled with its id,
// in the item's colour for the ball's colour attribute or, with "processor" on, for the number of
// the process that holds it. In partition mode the master adds the balls its clients send.
class BallPlotItem : public PlotItemWithFlag {
public:
    static constexpr std::int32_t Type = 100;

    explicit BallPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasScale() override { return true; }
    bool HasRange() override { return true; }
    bool HasId() override { return true; }
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    bool HasShade() override { return true; }
    bool HasNumShade() override { return true; }
    bool HasOutline() override { return true; }
    // The display-list options, then "processor" while it is offered.
    int Parse(Command &command, int *position) override;
    void List(Console &console) override;
    void Draw() override;
    void BuildDisplayList() override;
    // The spheres of the balls, with their ids and colour indices: what the ball item shows, in the
    // items derived from it too.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    bool ColorByProcessor() const { return Flag(); }
    void SetColorByProcessor(bool on) { SetFlag(on); }
    // "processor" is offered while process communication is connected, and only by items that
    // colour the balls by their own attribute.
    virtual bool OffersProcessor();

    // A client's answer to the master's ball call: the balls its filter passes, each once.
    static void SendSlaveData(std::int32_t requester);
    static RemoteFunctionCall &DataCall();

protected:
    // Labelled with the number, in the item's colour of the index; while the item is sent to a
    // client, kept for the picture instead.
    void AddSphere(const Vector3D &centre, double radius, std::int32_t colourIndex, std::int32_t label);
    // Every ball the filter passes, with the clients' balls in partition mode.
    void AddBalls();

private:
    struct SentSpheres {
        std::vector<GeometryCircle> spheres;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> colours;
    };

    void AddClientBalls();

    SentSpheres *sending_ = nullptr;
};
