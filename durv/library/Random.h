#pragma once

#include <cstdint>

// The program's one random generator: three Wichmann-Hill congruential generators for uniform
// deviates and the polar method for normal ones. "urand", "grand", the model's random placement and
// the save file share it, so a restored model continues the same sequence.

// The 32-byte record a save file carries. Bytes 1-7 and 28-31 have no meaning: they are written as
// zeros and ignored when read.
struct RandomState {
    static constexpr int Bytes = 32;

    std::uint8_t hasCached = 0;
    double cached = 0.0;
    std::int32_t s1 = 1;     // multiplier 171, modulus 30269
    std::int32_t s2 = 10000; // multiplier 172, modulus 30307: the one a seed sets
    std::int32_t s3 = 3000;  // multiplier 170, modulus 30323

    void ToBytes(std::uint8_t (&record)[Bytes]) const;
    void FromBytes(const std::uint8_t (&record)[Bytes]);
};

// The next uniform deviate in [0, 1).
double UniformRandom();
// The next standard normal deviate.
double GaussRandom();
// s2 = seed (10000 for 0), s1 = 1, s3 = 3000; a cached normal deviate is forgotten.
void ResetRandom(std::int32_t seed);
void SaveRandomState(RandomState &record);
void LoadRandomState(const RandomState &record);

// The state as the save file's record, for the kernel's writer and reader.
void SaveRandomRecord(std::uint8_t (&record)[RandomState::Bytes]);
void LoadRandomRecord(const std::uint8_t (&record)[RandomState::Bytes]);
