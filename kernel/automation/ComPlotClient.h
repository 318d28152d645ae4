#pragma once

#include "kernel/app/PlotClient.h"
#include "platform/automation/AutomationConnection.h"

#include <memory>

class AutomationServer;

// The plot operations of the automation client served: pictures of plot items and charts, the
// view headers, images and videos go to the plot callback the client had attached when its
// terminal attached. Without one, once the client detached it or its connection closed, they
// answer as without a client.
class ComPlotClient : public PlotClient {
public:
    explicit ComPlotClient(AutomationServer &server) : server(server) {}

    // Main thread: the pictures go to this client's plot callback from now on (none: no client's).
    void Serve(std::shared_ptr<AutomationConnection> plotCallback) { callback = std::move(plotCallback); }

    // True while the plot callback can take pictures.
    bool Connected() const override;

    std::int32_t SendItem(PlotHandles *handles, const ItemRecord &item) override;
    std::int32_t SendAxes(PlotHandles *handles, const ItemRecord &item) override;
    std::int32_t SendChart(PlotHandles *handles, const ItemRecord &item, const ChartRecord &chart) override;
    std::int32_t SendLines(PlotHandles *handles, const GeometryHeader &header, const GeometryVertex *vertices,
                           std::int32_t count) override;
    std::int32_t SendPolylines(PlotHandles *handles, const GeometryHeader &header,
                               const GeometryVertex *vertices, std::int32_t count) override;
    std::int32_t SendCircles(PlotHandles *handles, const GeometryHeader &header,
                             const GeometryCircle *circles, std::int32_t count) override;
    std::int32_t SendFilledPolygons(PlotHandles *handles, const GeometryHeader &header,
                                    const GeometryVertex *vertices, std::int32_t count) override;
    std::int32_t SendFilledCircles(PlotHandles *handles, const GeometryHeader &header,
                                   const GeometryCircle *circles, std::int32_t count) override;
    std::int32_t SendStrings(PlotHandles *handles, const GeometryHeader &header,
                             const GeometryString *strings, std::int32_t count) override;
    std::int32_t SendCones(PlotHandles *handles, const GeometryHeader &header, const GeometryCone *cones,
                           std::int32_t count) override;
    std::int32_t SendSpheres(PlotHandles *handles, const GeometryHeader &header,
                             const GeometryCircle *spheres, std::int32_t count) override;
    std::int32_t SendOrientedCircles(PlotHandles *handles, const GeometryHeader &header,
                                     const GeometryOrientedCircle *circles, std::int32_t count) override;
    // A picture whose call would pass WireMaxCallFrame answers Failed, unsent.
    std::int32_t SendBalls(PlotHandles *handles, const ModelItemHeader &header, const GeometryCircle *spheres,
                           std::int32_t count) override;
    std::int32_t SendBars(PlotHandles *handles, const ModelItemHeader &header, const GeometryBar *bars,
                          std::int32_t count) override;
    std::int32_t SendCylinderWalls(PlotHandles *handles, const ModelItemHeader &header,
                                   const GeometryCone *walls, std::int32_t count) override;
    std::int32_t SendSpiralWalls(PlotHandles *handles, const ModelItemHeader &header,
                                 const GeometrySpiral *walls, std::int32_t count) override;
    std::int32_t SendContactPoints(PlotHandles *handles, const ModelItemHeader &header,
                                   const GeometryVertex *points, std::int32_t count) override;
    std::int32_t SendArrows(PlotHandles *handles, const ModelItemHeader &header, const GeometryVertex *points,
                            std::int32_t count) override;
    std::int32_t SendContactLines(PlotHandles *handles, const ModelItemHeader &header,
                                  const GeometryVertex *points, std::int32_t count) override;
    std::int32_t SendFlatWalls(PlotHandles *handles, const ModelItemHeader &header,
                               const GeometryVertex *vertices, std::int32_t count) override;
    void RemoveItem(std::uint32_t first, std::uint32_t second, std::int32_t view) override;
    std::int32_t SendViewHeader(const ViewHeaderRecord &header) override;
    bool SaveImage(const ImageRequest &request) override;
    bool OpenVideo(const VideoRequest &request) override;
    bool CloseVideo(std::int32_t video) override;
    bool AddVideoFrame(std::int32_t video) override;

private:
    // The client's status; NotSent when no client answered.
    std::int32_t Call(WireOp op, const WireWriter &payload, AutomationConnection::Reply &reply);
    // A picture sent with its handles, which take the client's new ones.
    std::int32_t SendPicture(WireOp op, PlotHandles *handles, WireWriter &payload);
    // A picture that is its ItemRecord alone.
    std::int32_t SendRecord(WireOp op, PlotHandles *handles, const ItemRecord &item);
    // One geometry list: the header, then each record through write.
    template <typename Record, typename Write>
    std::int32_t SendGeometry(WireOp op, PlotHandles *handles, const GeometryHeader &header,
                              const Record *records, std::int32_t count, Write &&write);

    // One picture of a model item: the handles, the header, then each primitive's doubles.
    template <typename Record>
    std::int32_t SendModel(WireOp op, PlotHandles *handles, const ModelItemHeader &header,
                           const Record *records, std::int32_t count);

    AutomationServer &server;
    std::shared_ptr<AutomationConnection> callback;
};
