/*
 * Decides which bodies and contacts a plane item shows, and carries the item's range to the client
 * processes so that they can make the same choice among their own objects.
 */
#include "modelplot2d/PlotFilter2D.h"

#include "durv/ranges/Range.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model2d/bodies/Body.h"
#include "model2d/contacts/Contact.h"

bool PassesPlotFilter2D(const ModelPlotItem &item, model2d::Body &object) {
    return PassesPlotFilter2D(item.Objects(), object);
}

bool PassesPlotFilter2D(const Range &range, model2d::Body &object) {
    Vector3D position;
    object.Position(position);
    return range.Contains(position, &object);
}

bool PassesPlotFilter2D(const ModelPlotItem &item, const model2d::Contact &contact) {
    return model2d::RangeContains(&item.Objects(), contact);
}

void SendPlotFilter2D(std::int32_t process, const ModelPlotItem &item) { item.Objects().Send(process); }

void ReceivePlotFilter2D(std::int32_t process, Range &range) { range.Receive(process); }

void RequestClients2D(const RemoteCall &call, const ModelPlotItem &item) {
    // The call goes first because the handler it starts on the client begins by reading the range.
    // The flush comes last, so that both are on their way before the master waits for answers.
    call.Send(AllClients);
    SendPlotFilter2D(AllClients, item);
    CommFlush(AllClients);
}
