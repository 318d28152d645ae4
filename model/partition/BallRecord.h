#pragma once

#include <cstdint>

class Ball;
class DurvValue;

// The ball record of packet 9: every field of a ball that means the same on another process, in a
// fixed little-endian layout of 536 bytes. Links to other objects (contacts, group, clump, images,
// the image record) do not travel; in the image link's place goes the sender's handle of the ball.
// The record's last word is left to the exchange, which names the ball's clump there.
// The rare fields travel with a flag, so that the receiver makes their block only when the sender
// had one; of the DURV value only a plain integer or real travels; the thermal values when the
// sender has a thermal record.
namespace BallRecord {

constexpr int32_t Bytes = 536;

// Only a plain integer or real DURV value travels (in either program's records).
bool PlainDurvValue(const DurvValue &value);

void Write(const Ball &ball, int32_t handle, uint8_t *record);
// A new ball from the record, in no list and no cell: its own empty links, its own extra values
// (as many as the ball list gives every ball, all 0). Answers the sender's handle.
Ball *Read(const uint8_t *record, int32_t &handle);

} // namespace BallRecord
