#pragma once

#include "model/partition/BallImageOf.h"

#include <cstdint>

// What the slab exchange needs of a dimension's records, given by each dimension
// (PartitionRecordsOf<Dim3> here, PartitionRecordsOf<Dim2> in the plane's partition folder):
//   BallBytes, ContactBytes: the payloads of packets 9 and 16;
//   WriteBall (ball, handle, record), ReadBall (record, handle) -> a new ball in no list;
//   WriteContact (contact, record), ReceiveContact (record, hint ball);
//   SharedWithEveryProcess (body): a wall, which every process holds;
//   NextInChain (contact, body), OtherEnd (contact, body): the body's contact chain;
//   Enter (ball): a received copy takes its cells and finds its contacts.
template <class D> struct PartitionRecordsOf;

// A contact that two processes of a group hold (a ball's with a wall, which every process holds, or two
// balls' on the same two processes) counts once, as its balls do: on the lower-numbered process.
template <class D> bool ContactCountedHere(const typename D::Contact &contact) {
    int32_t lower = -1;
    for (const typename D::Body *end : {contact.End1(), contact.End2()}) {
        if (end == nullptr || PartitionRecordsOf<D>::SharedWithEveryProcess(end))
            continue;
        if (CountedHere(*end) || (lower >= 0 && end->image->neighbour != lower))
            return true;
        lower = end->image->neighbour;
    }
    return lower < 0;
}
