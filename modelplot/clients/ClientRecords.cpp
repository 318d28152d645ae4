#include "modelplot/clients/ClientRecords.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/process/RemoteCall.h"
#include "model/partition/Par.h"
#include "modelplot/clients/PlotFilter.h"

namespace ClientRecords {

namespace {

void SendMarker(std::int32_t destination, std::uint8_t marker) {
    CommSend(destination, &marker, 1, PacketType::Data, 0);
}

} // namespace

bool PartitionMaster() { return Par::Active() && IsMaster(); }

void Request(const RemoteCall &call, ModelPlotItem &item) {
    call.Send(AllClients);
    PlotFilter::Send(AllClients, item);
}

void SendRecord(std::int32_t destination, const FieldBuffer &record) {
    SendMarker(destination, 1);
    CommSend(destination, record.Data(), record.Size(), PacketType::Data, 0);
}

void SendEnd(std::int32_t destination) { SendMarker(destination, 0); }

bool ReceiveMarker(std::int32_t source) {
    std::uint8_t marker = 0;
    CommReceiveBool(source, &marker);
    return marker != 0;
}

std::vector<std::uint8_t> ReceiveRecord(std::int32_t source, std::uint32_t bytes) {
    std::vector<std::uint8_t> record(bytes);
    CommReceiveValue(source, record.data(), bytes);
    return record;
}

} // namespace ClientRecords
