#pragma once

// Counts the program's allocations through a replaced global operator new. It replaces the
// operators, so a benchmark executable includes it from exactly one source file.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> allocations{0};

// Kept out of line: inlined into a caller, g++ sees malloc() met by operator delete (or operator
// new met by free()) and warns of a mismatch.
[[gnu::noinline]] void *operator new(std::size_t size) {
    ++allocations;
    if (void *block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void *block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void *block, std::size_t) noexcept { std::free(block); }
