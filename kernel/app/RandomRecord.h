#pragma once

#include <cstdint>

// The save file's 32-byte record of the random-number generators. The generators belong to the
// DURV services, which the program's assembly installs here; without them the record is written as
// zeros and skipped when read.
struct RandomRecordHandlers {
    static constexpr int Bytes = 32;
    void (*save)(std::uint8_t (&record)[Bytes]) = nullptr;
    void (*load)(const std::uint8_t (&record)[Bytes]) = nullptr;
    // The "set" keyword "random": reseeds the generators (0 for the default seed).
    void (*reseed)(std::int32_t seed) = nullptr;
};

RandomRecordHandlers &TheRandomRecordHandlers();
