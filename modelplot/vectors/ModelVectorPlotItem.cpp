/*
 * Finds the largest value and draws the arrows or discs for a quantity of balls and wall vertices,
 * both in the window's own process and in the clients of a partitioned model. The free templates
 * walk the balls and walls and hand each visible point with its value to a visitor, so the
 * maximum, the drawing and a client's answer differ only in the visitor. The master sends a
 * request with the mode, type id, filter and camera, and then reads the replies. SendSlaveData is
 * the client's half: it reads the request in the order it was written and answers from the
 * prototype of the kind.
 */
#include "modelplot/vectors/ModelVectorPlotItem.h"

#include "graph/camera/ScreenRect.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/CommExcept.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"
#include "model/walls/WallList.h"
#include "model/walls/faceted/FlatWall.h"
#include "model/walls/old/OldWall.h"
#include "modelplot/brick/BrickNodeVectorsOf.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

#include <algorithm>
#include <cmath>

namespace {

const ErrorMessage ExtraInParallelText("Cannot plot extra vectors in parallel mode");

// The mode decides the shape of a client's reply: a single float for the maximum, or a run of
// point and value records for drawing.
constexpr std::uint8_t MaximumMode = 1;
constexpr std::uint8_t DrawMode = 2;
// The kinds a client serves: velocity, displacement, temperature and pob; extra is refused.
constexpr std::int32_t ServedKinds[] = {104, 114, 118, 120};
constexpr std::int32_t ExtraKind = 115;

// Calls visit(point, value) for each ball the filter passes when visible(point) holds.
template <class Visible, class Visit, class Interrupt>
void ForEachBallValue(ModelVectorPlotItem &kind, const PlotFilter &filter, Visible &&visible, Visit &&visit,
                      Interrupt &&interrupt) {
    for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
        // Called for each ball ahead of the filter, so the check also runs through a long stretch
        // of rejected balls. A client passes an empty function here.
        interrupt();
        if (filter.PassesBall(*ball) && visible(ball->Position()))
            visit(ball->Position(), kind.BallValue(*ball));
    }
}

// The same for each visible wall vertex; walls are not filtered.
template <class Visible, class Visit>
void ForEachWallValue(ModelVectorPlotItem &kind, Visible &&visible, Visit &&visit) {
    for (OldWall *wall = OldWallList::Instance().First(); wall; wall = OldWallList::Next(wall))
        for (const WallVertex *v = wall->surface.vertices; v; v = v->next)
            if (visible(v->position))
                visit(v->position, kind.OldWallVertexValue(*wall, v->position));
    for (Wall *wall = WallList::Instance().First(); wall; wall = WallList::Next(wall)) {
        const auto *flat = dynamic_cast<const FlatWall *>(wall);
        // Only flat walls whose surface is not a plane contribute vertices; walls of other types
        // are passed over.
        if (!flat || flat->surface.IsPlane())
            continue;
        for (const WallVertex *v = flat->surface.vertices; v; v = v->next)
            if (visible(v->position))
                visit(v->position, kind.WallNodeValue(*wall, v->position));
    }
}

// The balls' values, then with the walls the walls'.
template <class Visible, class Visit, class Interrupt>
void ForEachValue(ModelVectorPlotItem &kind, const PlotFilter &filter, bool walls, Visible &&visible,
                  Visit &&visit, Interrupt &&interrupt) {
    ForEachBallValue(kind, filter, visible, visit, interrupt);
    if (walls)
        ForEachWallValue(kind, visible, visit);
}

// Whether a point projects into the rectangle, its edges included.
template <class Project> auto VisibleIn(const ScreenRect &shown, Project &&project) {
    // The projection is copied into the predicate but the rectangle is held by reference, so the
    // rectangle must outlive the predicate. The callers keep both in the same scope.
    return
        [&shown, project](const Vector3D &p) { return shown.Contains(project(VectorDrawing::ToWindow(p))); };
}

float LargestLength(ModelVectorPlotItem &kind, const PlotFilter &filter, bool walls, const auto &visible,
                    const auto &interrupt) {
    // Lengths are never negative, so 0 is the answer when nothing is visible. A scalar kind keeps
    // its number in x with y and z at 0, so its length is the magnitude: -3 counts as 3.
    float largest = 0.0f;
    ForEachValue(
        kind, filter, walls, visible,
        [&](const Vector3D &, const Vector3D &value) { largest = std::max(largest, float(value.Length())); },
        interrupt);
    return largest;
}

// The prototype of a kind a client serves; the extra kind and unknown ids raise.
ModelVectorPlotItem &ServedKind(std::int32_t typeId) {
    // Tested before the lookup so that the extra kind raises its own message instead of the error
    // for an unknown id.
    if (typeId == ExtraKind)
        throw TVRExcept(ExtraInParallelText.Text());
    // The prototype table is consulted only for an id in the served list. The cast gives null for
    // a prototype that is missing or of another class, and that raises the same error as an id off
    // the list.
    auto *kind = std::find(std::begin(ServedKinds), std::end(ServedKinds), typeId) != std::end(ServedKinds)
                     ? dynamic_cast<ModelVectorPlotItem *>(PlotItemPrototypes::Instance().Find(typeId))
                     : nullptr;
    if (!kind)
        throw IDCommExcept(typeId);
    return *kind;
}

} // namespace

ModelVectorPlotItem::ModelVectorPlotItem(ModelView *view, bool prototype, bool includeWalls, bool scalar,
                                         float scale)
    : VectorPlotItem(view, prototype, scale), includeWalls_(includeWalls), scalar_(scalar) {
    // A prototype has no subscriptions, though a client still calls its value methods to answer
    // the master.
    if (prototype)
        return;
    SubscribeBallsChanged(ChangeListener(), 0);
    SubscribeOldWallsChanged(ChangeListener(), 0);
    SubscribeWallsChanged(ChangeListener(), 0);
}

Vector3D ModelVectorPlotItem::WallNodeValue(const Wall &, const Vector3D &) { return Vector3D(); }
Vector3D ModelVectorPlotItem::OldWallVertexValue(const OldWall &, const Vector3D &) { return Vector3D(); }

float ModelVectorPlotItem::FindMaximum() {
    Window3D *window = Window();
    if (!window)
        return 0.0f;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    const PlotFilter filter(*this);
    float largest = LargestLength(*this, filter, IncludeWalls(),
                                  VisibleIn(shown, [window](const Vec3f &p) { return window->Transform(p); }),
                                  [this] { CheckInterrupt(); });
    // Each client has looked only at its own balls, so the overall maximum needs one float from
    // each of them. Process 0 is the master itself: with four processes the loop reads from 1, 2
    // and 3.
    if (ClientRecords::PartitionMaster()) {
        RequestClients(MaximumMode, IncludeWalls(), *window);
        for (std::int32_t client = 1; client < ProcessCount(); ++client)
            largest = std::max(largest, ClientRecords::ReceiveFloat(client));
    }
    return largest;
}

void ModelVectorPlotItem::DrawValue(const Vector3D &point, const Vector3D &value) {
    if (!Scalar()) {
        DrawArrow(point, value);
        return;
    }
    // The sign goes into the colour and the magnitude into the disc's size: 2.5 is drawn in colour
    // 0 and -2.5 in colour 1, both with size 2.5. A value of exactly 0 takes colour 1.
    const float s = float(value.x);
    if (::PlotWindow *plot = View()->Plot())
        plot->SetColor(DrawColor(s > 0.0f ? 0 : 1), true);
    DrawDisc(point, std::fabs(s));
}

// A client is sent no wall vertices.
void ModelVectorPlotItem::DrawVectors() {
    Window3D *window = Window();
    if (!window)
        return;
    const ScreenRect shown = ScreenRect::From(window->targetRange.Effective());
    const PlotFilter filter(*this);
    const bool walls = IncludeWalls() && !Sending();
    const auto visible = VisibleIn(shown, [window](const Vec3f &p) { return window->Transform(p); });
    const auto draw = [this](const Vector3D &point, const Vector3D &value) { DrawValue(point, value); };
    // This process's own balls, brick nodes and walls are drawn first; only then are the clients
    // asked for theirs.
    ForEachBallValue(*this, filter, visible, draw, [this] { CheckInterrupt(); });
    DrawBrickNodeVectors(visible);
    if (walls)
        ForEachWallValue(*this, visible, draw);
    if (!ClientRecords::PartitionMaster())
        return;
    RequestClients(DrawMode, walls, *window);
    ClientRecords::ReadClients([&](std::int32_t client) {
        // The point is received in a statement of its own because C++ does not fix the order in
        // which call arguments are evaluated. Two receives inside one call could swap the point
        // and the value.
        const Vector3D point = ClientRecords::ReceivePoint(client);
        DrawValue(point, ClientRecords::ReceivePoint(client));
    });
}

void ModelVectorPlotItem::DrawBrickNodeVectors(const std::function<bool(const Vector3D &)> &visible) {
    ForEachBrickNodeVector<Dim3>(Name(), [&](const Vector3D &position, const Vector3D &vector) {
        if (visible(position))
            DrawArrow(position, vector);
    });
}

// SendSlaveData reads these fields in exactly this order, so a field added or moved here needs the
// same change there.
void ModelVectorPlotItem::RequestClients(std::uint8_t mode, bool walls, Camera &camera) {
    DataCall().Send(AllClients);
    ClientRecords::SendByte(AllClients, mode);
    ClientRecords::SendByte(AllClients, walls ? 1 : 0);
    ClientRecords::SendInt(AllClients, TypeId());
    PlotFilter::Send(AllClients, *this);
    camera.SendState(AllClients);
    // The callers wait for replies as soon as this returns, so the request must have left the send
    // buffer by then.
    CommFlush(AllClients);
}

// Runs in a client. The type id selects the prototype whose BallValue is asked, so the item being
// drawn in the master is never needed here.
void ModelVectorPlotItem::SendSlaveData(std::int32_t requester) {
    const std::uint8_t mode = ClientRecords::ReceiveByte(requester);
    const bool walls = ClientRecords::ReceiveByte(requester) != 0;
    ModelVectorPlotItem &kind = ServedKind(CommReceiveInt(requester));
    PlotFilter filter;
    filter.Receive(requester);
    // The master's camera state replaces a window: its target range and projection decide which of
    // the client's points are visible.
    Camera camera;
    camera.ReceiveState(requester);
    const ScreenRect shown = ScreenRect::From(camera.targetRange.Effective());
    const auto visible = VisibleIn(shown, [&camera](const Vec3f &p) { return camera.Project(p); });
    if (mode == MaximumMode) {
        // Sent even when the client has nothing visible, as 0, because the master reads one float
        // from each client.
        ClientRecords::SendFloat(requester, LargestLength(kind, filter, walls, visible, [] {}));
        return;
    }
    if (mode != DrawMode)
        return;
    ForEachValue(
        kind, filter, walls, visible,
        [&](const Vector3D &point, const Vector3D &value) {
            // A byte of 1 announces a record, which is the point followed by its value. Two
            // visible balls give 1, point, value, 1, point, value, and then the end mark that lets
            // the master stop reading this client.
            ClientRecords::SendByte(requester, 1);
            ClientRecords::SendPoint(requester, point);
            ClientRecords::SendPoint(requester, value);
        },
        [] {});
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ModelVectorPlotItem::DataCall() {
    // Built on the first call and shared afterwards, so requests go out through the same object
    // each time.
    static RemoteFunctionCall call(&ModelVectorPlotItem::SendSlaveData);
    return call;
}
