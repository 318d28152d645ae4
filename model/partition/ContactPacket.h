#pragma once

#include <cstdint>

class Ball;
class Body;
class Contact;

// Packet 16: the state of a contact that a new copy of a ball shares with the neighbour (a contact
// with a ball the neighbour also holds, or with a wall, which every process holds): the two end
// ids (the second negated for a wall), the contact's per-step state, for a wall the kind and number
// of the element it touches (at 176) and, when it has one, the parallel bond's values (at 312), in a
// fixed little-endian layout of 440 bytes.
namespace ContactPacket {

constexpr int32_t Bytes = 440;

void Write(const Contact &contact, uint8_t *packet);
// Copies the packet's state into the contact that joins the two ids (in either order), searched
// first in the chain of the hint ball, then in the contact list; of a ball's contacts with one wall,
// the one on the packet's element first. A contact found in the reverse order takes the shear force,
// and the bond its incremental vectors, negated. No such contact: the packet is dropped.
void Receive(const uint8_t *packet, Ball *hint);

} // namespace ContactPacket
