#pragma once

// What the slab exchange needs of a dimension's records, given by each dimension
// (PartitionRecordsOf<Dim3> here, PartitionRecordsOf<Dim2> in the plane's partition folder):
//   BallBytes, ContactBytes: the payloads of packets 9 and 16;
//   WriteBall (ball, handle, record), ReadBall (record, handle) -> a new ball in no list;
//   WriteContact (contact, record), ReceiveContact (record, hint ball);
//   SharedWithEveryProcess (body): a wall, which every process holds;
//   NextInChain (contact, body), OtherEnd (contact, body): the body's contact chain;
//   Enter (ball): a received copy takes its cells and finds its contacts.
template <class D> struct PartitionRecordsOf;
