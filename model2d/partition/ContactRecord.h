#pragma once

#include <cstdint>

namespace model2d {

class Ball;
class Contact;

// Packet 16 of the plane: the state of a contact that a new copy of a disk shares with the
// neighbour (a contact with a disk the neighbour also holds, or with a wall, which every process
// holds), in a fixed little-endian layout of 368 bytes (unused bytes zero):
//   0 end1's id, 4 end2's id (negated for a wall), 8 bonded, 9 broken, 44 1 when a bond follows,
//   56 the place of the contact's segment node in its wall's list (0 for none);
//   68 to 279 the state a receiver takes over: the law kind, damping mode and no-tension flag, the
//   forces, properties, normal and point, the damping ratios, the Hertz and contact-bond values,
//   the joint set and a plain DURV value;
//   280 the parallel bond: its contact reference (0), then its values, the moment at 360.
namespace ContactRecord {

constexpr int32_t Bytes = 368;

void Write(const Contact &contact, uint8_t *record);
// Copies the record's state into the first contact of the list that joins the two ids, in the
// record's order or swapped (a disk pair only); of a disk's contacts with one wall, the one on the
// record's segment first. A swapped contact's bond takes its moment negated, the other values are
// along the contact's own normal and tangent. No such contact: dropped.
void Receive(const uint8_t *record);

} // namespace ContactRecord

} // namespace model2d
