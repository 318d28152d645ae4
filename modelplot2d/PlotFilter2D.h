#pragma once

#include <cstdint>

class ModelPlotItem;
class Range;
class RemoteCall;

namespace model2d {
class Body;
class Contact;
} // namespace model2d

// What an item of the plane shows: the objects its range contains. The plane has no cutting plane,
// so a client receives the range alone.
bool PassesPlotFilter2D(const ModelPlotItem &item, model2d::Body &object);
bool PassesPlotFilter2D(const Range &range, model2d::Body &object);
// A contact by its contact point.
bool PassesPlotFilter2D(const ModelPlotItem &item, const model2d::Contact &contact);
// To one process, or to every client with the broadcast destination.
void SendPlotFilter2D(std::int32_t process, const ModelPlotItem &item);
void ReceivePlotFilter2D(std::int32_t process, Range &range);
// To every client: the item's call, then its range, flushed.
void RequestClients2D(const RemoteCall &call, const ModelPlotItem &item);
