#pragma once

#include <cstddef>

// Small records of ordinary memory that a model holds by the hundred thousand, in blocks of
// exactly their size (a multiple of 8 bytes) cut from slabs, without malloc's header each. A freed
// block waits for the next record of its size and is never given back. Only the main thread makes
// and frees such records. With the plain model heap (the build for memory checkers) every record
// is an allocation of its own.
class RecordPool {
public:
    static constexpr std::size_t LargestPooled = 128;
#ifdef GRN_PLAIN_MODEL_HEAP
    static constexpr bool Plain = true;
#else
    static constexpr bool Plain = false;
#endif

    static void *Allocate(std::size_t bytes);
    // The size the record was allocated with.
    static void Free(void *record, std::size_t bytes);
};
