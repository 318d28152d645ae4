#pragma once

#include "kernel/maths/Vector3D.h"
#include "kernel/process/ProcessComm.h"

#include <cstdint>
#include <vector>

class FieldBuffer;
class ModelPlotItem;
class RemoteCall;

// The plot data that client processes hold, all of it in packets of type 1: the master sends an
// item's remote call and its filter to every client, then reads the clients in process order; a
// client answers each object it shows with a one-byte packet 1 and the object's record, and ends
// with a one-byte packet 0.
namespace ClientRecords {

// This process is the master of a group that shares the model in slabs.
bool PartitionMaster();
// To every client: the call, then the item's filter.
void Request(const RemoteCall &call, ModelPlotItem &item);
void SendRecord(std::int32_t destination, const FieldBuffer &record);
void SendEnd(std::int32_t destination);
// True for a record to follow, false at the end.
bool ReceiveMarker(std::int32_t source);
// The next packet, which must hold exactly that many bytes.
std::vector<std::uint8_t> ReceiveRecord(std::int32_t source, std::uint32_t bytes);
// Requests and answers of one value: a byte, a 32-bit float, a 32-bit integer, each its own packet.
void SendByte(std::int32_t destination, std::uint8_t value);
std::uint8_t ReceiveByte(std::int32_t source);
void SendFloat(std::int32_t destination, float value);
float ReceiveFloat(std::int32_t source);
void SendInt(std::int32_t destination, std::int32_t value);
// A point or vector as its own 12-byte packet of three 32-bit floats.
void SendPoint(std::int32_t destination, const Vector3D &point);
Vector3D ReceivePoint(std::int32_t source);

// Runs read(client) once for every record each client announces, clients 1 to n-1 in order.
template <class Read> void ReadClients(Read &&read) {
    for (std::int32_t client = 1; client < ProcessCount(); ++client)
        while (ReceiveMarker(client))
            read(client);
}

} // namespace ClientRecords
