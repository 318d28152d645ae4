#pragma once

class DurvArray;
class DurvValue;

// DURV values as tag-21 messages: sub-kind, extra word, type, then the payload; an array sends its
// dimension count, each size and every element as a whole value in storage order.
namespace MpiValueWire {

// Raises "Cannot SEND that type of parameter" for a value, or any element of it, that cannot
// travel, and "MPI buffer overflow" for a string too long to be received; sends nothing.
void CheckSendable(const DurvValue &value);
void SendValue(const DurvValue &value, int rank);
void SendArray(DurvArray &array, int rank);
// What the peer sends is checked before anything is allocated: "Illegal data in receive stream".
void ReceiveValue(DurvValue &value);
void ReceiveArray(DurvValue &value);

} // namespace MpiValueWire
