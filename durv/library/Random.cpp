/*
 * Produces uniform and normal random numbers from one shared state and converts that state to and
 * from a fixed byte record. GaussRandom draws on UniformRandom, so both advance the same three
 * sequences, and a call to either shifts what the other gives next. The cached normal deviate is
 * part of the state and has to be saved and restored with it.
 */
#include "durv/library/Random.h"

#include <cmath>
#include <cstring>

namespace {

RandomState &Generator() {
    // Built on first use; its defaults equal the state after ResetRandom(0).
    static RandomState state;
    return state;
}

// m s - modulus (s / q) equals m (s mod q) - 2 (s / q) here: the product stays inside 32 bits.
std::int32_t Step(std::int32_t s, std::int32_t multiplier, std::int32_t modulus, std::int32_t quotient) {
    s = multiplier * s - modulus * (s / quotient);
    // The difference can fall just below zero, and one modulus brings it back: s = 177 with
    // multiplier 171 gives 30267 - 30269 = -2, hence 30267.
    return s < 0 ? s + modulus : s;
}

void PutI32(std::uint8_t *at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t GetI32(const std::uint8_t *at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

} // namespace

void RandomState::ToBytes(std::uint8_t (&record)[Bytes]) const {
    std::memset(record, 0, Bytes);
    record[0] = hasCached;
    std::uint64_t bits;
    std::memcpy(&bits, &cached, 8);
    for (int i = 0; i < 8; ++i)
        record[8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    PutI32(record + 16, s1);
    // s3 is stored ahead of s2; FromBytes relies on the same order.
    PutI32(record + 20, s3);
    PutI32(record + 24, s2);
}

void RandomState::FromBytes(const std::uint8_t (&record)[Bytes]) {
    hasCached = record[0];
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(record[8 + i]) << (8 * i);
    std::memcpy(&cached, &bits, 8);
    s1 = GetI32(record + 16);
    s3 = GetI32(record + 20);
    s2 = GetI32(record + 24);
}

double UniformRandom() {
    RandomState &g = Generator();
    g.s1 = Step(g.s1, 171, 30269, 177);
    g.s2 = Step(g.s2, 172, 30307, 176);
    g.s3 = Step(g.s3, 170, 30323, 178);
    const double x = g.s3 * (1.0 / 30323.0) + g.s2 * (1.0 / 30307.0) + g.s1 * (1.0 / 30269.0);
    // Keeps the fractional part of the sum. After a reset with seed 0 the first sum is about
    // 1.577, so the result is about 0.577.
    return x - std::floor(x);
}

double GaussRandom() {
    RandomState &g = Generator();
    if (g.hasCached) {
        g.hasCached = 0;
        return g.cached;
    }
    double x1, x2, s;
    // Redraws points outside the unit circle, and the centre, where the logarithm and the division
    // would fail.
    do {
        x1 = 2.0 * UniformRandom() - 1.0;
        x2 = 2.0 * UniformRandom() - 1.0;
        s = x2 * x2 + x1 * x1;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    g.hasCached = 1;
    g.cached = x1 * f;
    return x2 * f;
}

void ResetRandom(std::int32_t seed) {
    RandomState &g = Generator();
    g.s2 = seed == 0 ? 10000 : seed;
    g.s1 = 1;
    g.s3 = 3000;
    // Otherwise the first normal deviate after seeding could still come from the old sequence.
    g.hasCached = 0;
}

void SaveRandomState(RandomState &record) { record = Generator(); }

void LoadRandomState(const RandomState &record) { Generator() = record; }

void SaveRandomRecord(std::uint8_t (&record)[RandomState::Bytes]) { Generator().ToBytes(record); }

void LoadRandomRecord(const std::uint8_t (&record)[RandomState::Bytes]) { Generator().FromBytes(record); }
