/*
 * Sends a plane point as two floats and reads it back as doubles, so coordinates keep only single
 * precision on the way.
 */
#include "modelplot2d/clients/PlanePoint.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "modelplot/clients/ClientRecords.h"

#include <vector>

namespace plot2d {

namespace {
constexpr std::uint32_t PointBytes = 8;
}

void SendPlanePoint(std::int32_t destination, const Vector2D &point) {
    FieldBuffer out;
    out.PutF32(float(point.x));
    out.PutF32(float(point.y));
    CommSend(destination, out.Data(), out.Size(), PacketType::Data, 0);
}

Vector2D ReceivePlanePoint(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, PointBytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    // Read x in a statement of its own: the order in which two calls in one argument list run is
    // unspecified.
    const double x = in.GetF32();
    return Vector2D(x, in.GetF32());
}

} // namespace plot2d
