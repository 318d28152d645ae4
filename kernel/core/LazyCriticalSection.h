#pragma once

#include <mutex>

// A lock usable from static constructors: std::mutex is constant-initialised, so the section
// exists before any code runs and needs no marker word.
class LazyCriticalSection {
public:
    constexpr LazyCriticalSection() = default;
    LazyCriticalSection(const LazyCriticalSection &) = delete;
    LazyCriticalSection &operator=(const LazyCriticalSection &) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// Holds a LazyCriticalSection for its lifetime.
class ScopedLock {
public:
    explicit ScopedLock(LazyCriticalSection &section) : section_(section) { section_.Enter(); }
    ~ScopedLock() { section_.Leave(); }
    ScopedLock(const ScopedLock &) = delete;
    ScopedLock &operator=(const ScopedLock &) = delete;

private:
    LazyCriticalSection &section_;
};
