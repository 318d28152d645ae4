#pragma once

class DurvArray;
class DurvValue;

// DURV values as tag-21 messages: sub-kind, extra word, type, then the payload; an array sends its
// dimension count, each size and every element as a whole value in storage order.
// Raises "Cannot SEND that type of parameter" for a value, or any element of it, that cannot
// travel, and "MPI buffer overflow" for a string too long to be received; sends nothing.
void MpiCheckSendable(const DurvValue &value);
void MpiSendValue(const DurvValue &value, int rank);
void MpiSendArray(DurvArray &array, int rank);
// What the peer sends is checked before anything is allocated: "Illegal data in receive stream".
void MpiReceiveValue(DurvValue &value);
void MpiReceiveArray(DurvValue &value);
