#pragma once

#include <cstdint>

namespace model2d {

class Ball;

// The disk record of packet 9: every field of a disk that means the same on another process, in a
// fixed little-endian layout of 416 bytes (unused bytes zero). Links to other objects (contacts,
// group, clump, periodic images, bending pairs, the image record) do not travel; in the image link's
// place goes the sender's handle of the disk; the record's last word is left to the exchange, which
// names the disk's clump there. The rare fields travel with a flag, so that the receiver
// makes their block only when the sender had one; of the DURV value only a plain integer or real
// travels; the thermal values when the sender has a thermal record.
namespace DiskRecord {

constexpr int32_t Bytes = 416;

void Write(const Ball &ball, int32_t handle, uint8_t *record);
// A new disk from the record, in no list and no cell: its own empty links, its own extra values.
// Answers the sender's handle.
Ball *Read(const uint8_t *record, int32_t &handle);

} // namespace DiskRecord

} // namespace model2d
