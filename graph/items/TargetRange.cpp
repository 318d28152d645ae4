/*
 * Fits a world rectangle into a device rectangle and keeps the scales and offsets that map one to
 * the other. The setters end in Update, which derives the widened rectangle, the scales and the
 * offsets from target, resolution and viewport. ZoomToRect runs the mapping backwards to turn a
 * device rectangle into a new target. Saving keeps the target alone, while sending to another
 * process passes the fitted results as well.
 */
#include "graph/items/TargetRange.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const GeneralMessage MinimumLabel(" Target Minimum: ");
const GeneralMessage MaximumLabel(" Target Maximum: ");
const GeneralMessage AutoText("Auto");

// Rectangles narrower or lower than this are clicks, not zooms.
constexpr std::int32_t MinimumZoom = 4;

void SendFloats(std::int32_t process, const float *values, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(std::uint8_t(bits >> (8 * b)));
    }
    CommSend(process, bytes.data(), std::int32_t(bytes.size()), PacketType::Data, 0);
}

void ReceiveFloats(std::int32_t process, float *values, int count) {
    std::vector<std::uint8_t> bytes(std::size_t(4 * count));
    CommReceiveValue(process, bytes.data(), std::uint32_t(bytes.size()));
    for (int i = 0; i < count; ++i) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= std::uint32_t(bytes[std::size_t(4 * i + b)]) << (8 * b);
        std::memcpy(&values[i], &bits, 4);
    }
}

String Corner(float x, float y) {
    return "(" + RealToString(x, 1, 4, 12) + "," + RealToString(y, 1, 4, 12) + ")";
}

} // namespace

// With the 10 by 10 default viewport the first fit makes the y offset 10, which the member
// defaults do not hold.
TargetRange::TargetRange() { Update(); }

void TargetRange::Set(float x0, float y0, float x1, float y1) {
    target_[0] = x0;
    target_[1] = y0;
    target_[2] = x1;
    target_[3] = y1;
    Update();
}

void TargetRange::SetResolution(std::int32_t ax, std::int32_t ay) {
    resolution_[0] = ax;
    resolution_[1] = ay;
    Update();
}

void TargetRange::SetViewport(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    viewport_[0] = x0;
    viewport_[1] = y0;
    viewport_[2] = x1;
    viewport_[3] = y1;
    Update();
}

void TargetRange::CopyTarget(const TargetRange &other) {
    std::copy(other.target_, other.target_ + 4, target_);
    Update();
}

void TargetRange::SetAuto() { Set(0, 0, 0, 0); }

// One axis without extent is enough: a target from (0, 0) to (5, 0) counts as automatic.
bool TargetRange::IsAuto() const { return target_[0] >= target_[2] || target_[1] >= target_[3]; }

void TargetRange::Update() {
    std::copy(target_, target_ + 4, effective_);
    const float width = float(viewport_[2] - viewport_[0]);
    const float height = float(viewport_[3] - viewport_[1]);
    // The viewport's extents in inches, so that equal scales are equal lengths on the device.
    const float r = width / float(resolution_[0]);
    const float t = height / float(resolution_[1]);
    const float dx = target_[2] - target_[0];
    const float dy = target_[3] - target_[1];
    // An empty viewport or a resolution that is not positive has no proportions to keep.
    if (r > 0 && t > 0 && std::isfinite(r) && std::isfinite(t)) {
        const float u = dx / r;
        const float v = dy / t;
        // The axis needing more world units per inch decides, and the other is widened evenly on
        // both sides. A target from (0, 0) to (20, 10) in a 10 by 10 viewport at resolution 1
        // gives u = 2, v = 1 and w = 5, so y runs from -5 to 15.
        if (u > v) {
            const float w = (t * u - dy) / 2;
            effective_[3] = target_[3] + w;
            effective_[1] = target_[1] - w;
        } else {
            const float w = (v * r - dx) / 2;
            effective_[2] = target_[2] + w;
            effective_[0] = target_[0] - w;
        }
    }
    const float ew = effective_[2] - effective_[0];
    const float eh = effective_[3] - effective_[1];
    if (ew == 0 || eh == 0) {
        scale_[0] = 1;
        scale_[1] = -1;
    } else {
        scale_[0] = width / ew;
        scale_[1] = -height / eh;
    }
    // In the same example the scales are 0.5 and -0.5 and the offsets 0 and 7.5, so y = -5 lands
    // on device 10 and y = 15 on 0.
    offset_[0] = float(viewport_[0]) - scale_[0] * effective_[0];
    offset_[1] = float(viewport_[3]) + std::fabs(scale_[1]) * effective_[1];
}

void TargetRange::ZoomToRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // The differences are taken in 64 bits so that corners far apart cannot overflow.
    if (std::abs(std::int64_t(x1) - x0) < MinimumZoom || std::abs(std::int64_t(y1) - y0) < MinimumZoom)
        return;
    // A viewport without extent maps every world point to one device point: there is no way back.
    if (scale_[0] == 0 || scale_[1] == 0)
        return;
    const float wx0 = (float(x0) - offset_[0]) / scale_[0];
    const float wx1 = (float(x1) - offset_[0]) / scale_[0];
    const float wy0 = (float(y0) - offset_[1]) / scale_[1];
    const float wy1 = (float(y1) - offset_[1]) / scale_[1];
    // The negative y scale reverses the y values and the corners may come in any order, so they
    // are sorted; unsorted ones would read as an automatic target.
    Set(std::min(wx0, wx1), std::min(wy0, wy1), std::max(wx0, wx1), std::max(wy0, wy1));
}

void TargetRange::Save(File &stream) const {
    for (float value : target_)
        stream.WriteF32(value);
}

void TargetRange::Restore(File &stream) {
    for (float &value : target_)
        value = stream.ReadF32();
}

void TargetRange::Send(std::int32_t process) const {
    SendFloats(process, target_, 4);
    SendFloats(process, effective_, 4);
    SendFloats(process, scale_, 2);
    SendFloats(process, offset_, 2);
}

// Takes the four packets in the order Send makes them. No fit follows: viewport and resolution are
// not sent, so a refit would use this object's own.
void TargetRange::Receive(std::int32_t process) {
    ReceiveFloats(process, target_, 4);
    ReceiveFloats(process, effective_, 4);
    ReceiveFloats(process, scale_, 2);
    ReceiveFloats(process, offset_, 2);
}

void TargetRange::List(Console &console) const {
    const bool automatic = IsAuto();
    console << MinimumLabel << (automatic ? String(AutoText) : Corner(target_[0], target_[1])) << "\n";
    console << MaximumLabel << (automatic ? String(AutoText) : Corner(target_[2], target_[3])) << "\n";
}
