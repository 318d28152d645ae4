/*
 * Packs single values and records into packets for the exchange between the partition master and
 * its clients. Values wider than a byte go through a FieldBuffer and come back through a
 * FieldReader of the same width, so both sides must agree on type and order beforehand. Request
 * opens an exchange; SendRecord and SendEnd on the client then feed the marker loop of ReadClients
 * on the master.
 */
#include "modelplot/clients/ClientRecords.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/process/RemoteCall.h"
#include "model/partition/Par.h"
#include "modelplot/clients/PlotFilter.h"

namespace ClientRecords {

namespace {

void SendFields(std::int32_t destination, const FieldBuffer &out) {
    CommSend(destination, out.Data(), out.Size(), PacketType::Data, 0);
}

} // namespace

bool PartitionMaster() { return Par::Active() && IsMaster(); }

void Request(const RemoteCall &call, ModelPlotItem &item) {
    // The call goes first, since the function it starts on the client begins by receiving the
    // filter.
    call.Send(AllClients);
    PlotFilter::Send(AllClients, item);
}

void SendRecord(std::int32_t destination, const FieldBuffer &record) {
    // The marker is a packet of its own, so two records arrive as 1, record, 1, record, 0.
    SendByte(destination, 1);
    CommSend(destination, record.Data(), record.Size(), PacketType::Data, 0);
}

void SendEnd(std::int32_t destination) { SendByte(destination, 0); }

bool ReceiveMarker(std::int32_t source) { return ReceiveByte(source) != 0; }

std::vector<std::uint8_t> ReceiveRecord(std::int32_t source, std::uint32_t bytes) {
    // The caller supplies the length; it is not read from the sender.
    std::vector<std::uint8_t> record(bytes);
    CommReceiveValue(source, record.data(), bytes);
    return record;
}

void SendByte(std::int32_t destination, std::uint8_t value) {
    CommSend(destination, &value, 1, PacketType::Data, 0);
}

std::uint8_t ReceiveByte(std::int32_t source) {
    std::uint8_t value = 0;
    CommReceiveBool(source, &value);
    return value;
}

void SendFloat(std::int32_t destination, float value) {
    FieldBuffer out;
    out.PutF32(value);
    SendFields(destination, out);
}

float ReceiveFloat(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ReceiveRecord(source, 4);
    return FieldReader(bytes.data(), 4).GetF32();
}

void SendInt(std::int32_t destination, std::int32_t value) {
    FieldBuffer out;
    out.PutI32(value);
    SendFields(destination, out);
}

void SendPoint(std::int32_t destination, const Vector3D &point) {
    FieldBuffer out;
    // Coordinates narrow from double to 32 bits, about seven significant digits; three of them
    // make the 12 bytes ReceivePoint asks for.
    for (double c : {point.x, point.y, point.z})
        out.PutF32(float(c));
    SendFields(destination, out);
}

Vector3D ReceivePoint(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ReceiveRecord(source, 12);
    FieldReader in(bytes.data(), 12);
    Vector3D point;
    for (double *c : {&point.x, &point.y, &point.z})
        *c = in.GetF32();
    return point;
}

} // namespace ClientRecords
