/*
 * Measures and draws the vectors a derived kind supplies for disks and, if asked, for wall nodes.
 * ForEachValue feeds the maximum, the local drawing and a client's answers, each passing its own
 * visibility test. In partition mode the master sends its request through RequestClients, and
 * SendSlaveData answers with either one float or a list of points and vectors, taken from the
 * prototype of the type id it was sent. The two functions must agree on the order of the fields,
 * and a list must be read to its end.
 */
#include "modelplot2d/vectors/ModelVectorPlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/camera/Camera.h"
#include "graph/camera/ScreenRect.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/Message.h"
#include "kernel/core/Scoped.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/CommExcept.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/BallList.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/WallList.h"
#include "modelplot/brick/BrickNodeVectorsOf.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/PlanePoint.h"

#include <algorithm>
#include <cmath>

namespace plot2d {

namespace {

const ErrorMessage ExtraInParallelText("Cannot plot extra vectors in parallel mode");

// The mode byte decides the shape of the answer: a single float without an end mark for the
// maximum, a list closed by an end for drawing.
constexpr std::uint8_t MaximumMode = 1;
constexpr std::uint8_t DrawMode = 2;
constexpr std::int32_t ExtraKind = 115;

// Calls visit(node) for each node of every old wall and line wall.
template <class Visit> void ForEachWallNode(Visit &&visit) {
    const auto nodesOf = [&](const model2d::WallNodeList &list) {
        for (const model2d::WallNode *node = list.nodes; node; node = list.Following(node))
            visit(*node);
    };
    for (model2d::OldWall *wall = model2d::OldWallList::Instance().First(); wall;
         wall = model2d::OldWallList::Next(wall))
        nodesOf(*wall);
    // Of the newer walls only line walls have their nodes visited, so the cast skips walls of
    // other kinds.
    for (model2d::Wall *wall = model2d::WallList::Instance().First(); wall;
         wall = model2d::WallList::Next(wall))
        if (const auto *line = dynamic_cast<const model2d::LineWall *>(wall))
            nodesOf(*line);
}

// Calls visit(point, vector) for each disk the range passes, then with the walls each node, whose
// point inside(point) admits.
template <class Inside, class Visit, class Interrupt>
void ForEachValue(ModelVectorPlotItem &kind, const Range &range, bool walls, Inside &&inside, Visit &&visit,
                  Interrupt &&interrupt) {
    for (model2d::Ball *ball = model2d::BallList::Instance().First(); ball;
         ball = model2d::BallList::Next(ball)) {
        interrupt();
        // The range applies to disks alone; wall nodes further down are held only to the
        // visibility test.
        if (PassesPlotFilter2D(range, *ball) && inside(ball->position))
            visit(ball->position, kind.BallVector(*ball));
    }
    if (walls)
        ForEachWallNode([&](const model2d::WallNode &node) {
            if (inside(node.position))
                visit(node.position, kind.NodeVector(node));
        });
}

float LargestLength(ModelVectorPlotItem &kind, const Range &range, bool walls, const ScreenRect &shown,
                    const auto &interrupt) {
    // Starting at 0 means that a process with nothing visible answers 0, which can't raise the
    // master's maximum.
    float largest = 0.0f;
    ForEachValue(
        kind, range, walls, [&](const Vector2D &p) { return shown.Contains(ToPlane(p)); },
        [&](const Vector2D &, const Vector2D &value) { largest = std::max(largest, float(value.Length())); },
        interrupt);
    return largest;
}

// The prototype of the type id's vector kind; the extra kind and ids of no vector kind raise.
ModelVectorPlotItem &ServedKind(std::int32_t typeId) {
    // Tested before the lookup, so the extra kind raises its own message whether or not a
    // prototype is registered for it.
    if (typeId == ExtraKind)
        throw TVRExcept(ExtraInParallelText.Text());
    // The cast of a null pointer is null too, so an unknown id and the id of some other item end
    // in the same exception.
    auto *kind = dynamic_cast<ModelVectorPlotItem *>(PlotItemPrototypes::Instance().Find(typeId));
    if (!kind)
        throw IDCommExcept(typeId);
    return *kind;
}

} // namespace

ModelVectorPlotItem::ModelVectorPlotItem(ModelView *view, bool prototype, bool walls, bool disc, float scale)
    : VectorPlotItem(view, prototype, scale), walls_(walls), disc_(disc) {
    // Prototypes serve as factories and as a client's source of vectors and hold no drawing to
    // refresh, so they take no subscriptions.
    if (prototype)
        return;
    SubscribeBallsChanged(ChangeListener(), 0);
    SubscribeOldWallsChanged(ChangeListener(), 0);
    SubscribeWallsChanged(ChangeListener(), 0);
}

// The default for kinds without a quantity at wall nodes: a zero vector, which leaves the maximum
// unchanged.
Vector2D ModelVectorPlotItem::NodeVector(const model2d::WallNode &) { return Vector2D(); }

float ModelVectorPlotItem::FindMaximum() {
    Window3D *window = Window();
    if (!window)
        return 0.0f;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    float largest = LargestLength(*this, Objects(), Walls(), shown, [this] { CheckInterrupt(); });
    if (ClientRecords::PartitionMaster()) {
        RequestClients(MaximumMode, Walls(), *window);
        // Clients are numbered from 1. Each one owes exactly one float after this request, so all
        // must be read, whatever the local maximum is.
        for (std::int32_t client = 1; client < ProcessCount(); ++client)
            largest = std::max(largest, ClientRecords::ReceiveFloat(client));
    }
    return largest;
}

void ModelVectorPlotItem::DrawValue(const Vector2D &point, const Vector2D &value) {
    if (headerOnly_)
        return;
    if (!Disc()) {
        DrawArrow2D(point, value);
        return;
    }
    // A disc shows the x component alone, its sign as the colour and its magnitude as the size:
    // -2.5 gives colour 1 and size 2.5. Zero falls in with the negative values.
    const float a = float(value.x);
    if (::PlotWindow *plot = View()->Plot())
        plot->SetColor(DrawColor(a > 0.0f ? 0 : 1), true);
    DrawDisc(Vector3D(point.x, point.y, 0.0), std::fabs(a));
}

// The brick model's node arrows follow the disks'.
void ModelVectorPlotItem::DrawVectors() {
    Window3D *window = Window();
    if (!window)
        return;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    // Uses the window's transform, unlike FindMaximum, so that in camera mode a point is tested
    // where it appears on the screen.
    const auto visible = [&](const Vector2D &p) {
        return shown.Contains(window->Transform(Vec3f(float(p.x), float(p.y), 0.0f)));
    };
    const auto draw = [this](const Vector2D &point, const Vector2D &value) { DrawValue(point, value); };
    ForEachValue(*this, Objects(), Walls(), visible, draw, [this] { CheckInterrupt(); });
    ForEachBrickNodeVector<Dim2>(Name(), [&](const Vector2D &point, const Vector2D &value) {
        if (visible(point))
            draw(point, value);
    });
    if (!ClientRecords::PartitionMaster())
        return;
    RequestClients(DrawMode, Walls(), *window);
    ClientRecords::ReadClients([&](std::int32_t client) {
        // The point is read in a statement of its own because C++ doesn't fix the order in which
        // arguments are evaluated; two reads inside one call could swap point and vector. Received
        // points aren't tested again, as the client has already done so.
        const Vector2D point = ReceivePlanePoint(client);
        DrawValue(point, ReceivePlanePoint(client));
    });
}

// The clients are read to their ends all the same, so that the group stays in step.
std::int32_t ModelVectorPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                               std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    picture.value = -1.0;
    Window3D *window = Window();
    if (window && ClientRecords::PartitionMaster()) {
        // While the flag is set DrawValue returns at once, so nothing is drawn during this
        // exchange.
        Scoped<bool> headerOnly(headerOnly_, true);
        RequestClients(DrawMode, Walls(), *window);
        // Both pairs of each record must be taken off the stream although they are discarded;
        // reading one would make the next record start in the middle of this one.
        ClientRecords::ReadClients([](std::int32_t client) {
            ReceivePlanePoint(client);
            ReceivePlanePoint(client);
        });
    }
    const std::int32_t status =
        SendPicture(client, &PlotClient::SendArrows, 0, picture, std::vector<GeometryVertex>{});
    return status == 0 ? 0 : PlotClient::Failed;
}

// Writes the fields in the order SendSlaveData reads them: mode, walls, type id, filter, camera
// state. The type id lets one remote call serve all vector kinds. The flush comes last, before the
// caller starts waiting for answers.
void ModelVectorPlotItem::RequestClients(std::uint8_t mode, bool walls, Window3D &window) {
    DataCall().Send(AllClients);
    ClientRecords::SendByte(AllClients, mode);
    ClientRecords::SendByte(AllClients, walls ? 1 : 0);
    ClientRecords::SendInt(AllClients, TypeId());
    SendPlotFilter2D(AllClients, *this);
    window.SendState(AllClients);
    CommFlush(AllClients);
}

// The client has no camera mode: a point counts where it lies.
void ModelVectorPlotItem::SendSlaveData(std::int32_t requester) {
    const std::uint8_t mode = ClientRecords::ReceiveByte(requester);
    const bool walls = ClientRecords::ReceiveByte(requester) != 0;
    // The client has no plot item of its own for this request, so the registered prototype
    // computes the vectors; the range and the walls option therefore come from the message and not
    // from the prototype.
    ModelVectorPlotItem &kind = ServedKind(CommReceiveInt(requester));
    Range range;
    ReceivePlotFilter2D(requester, range);
    Camera camera;
    camera.ReceiveState(requester);
    const ScreenRect shown = ScreenRect::From(camera.targetRange.Effective());
    if (mode == MaximumMode) {
        // The empty lambda stands in for the interrupt check that the master makes for each disk.
        ClientRecords::SendFloat(requester, LargestLength(kind, range, walls, shown, [] {}));
        return;
    }
    if (mode != DrawMode)
        return;
    ForEachValue(
        kind, range, walls, [&](const Vector2D &p) { return shown.Contains(ToPlane(p)); },
        [&](const Vector2D &point, const Vector2D &value) {
            // The byte 1 announces one more point and vector; the end sent after the loop closes
            // the list, even an empty one.
            ClientRecords::SendByte(requester, 1);
            SendPlanePoint(requester, point);
            SendPlanePoint(requester, value);
        },
        [] {});
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ModelVectorPlotItem::DataCall() {
    static RemoteFunctionCall call(&ModelVectorPlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
