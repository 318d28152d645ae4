#pragma once

#include "kernel/app/SaveHeader.h"
#include "kernel/file/File.h"

#include <cstdint>

class Console;
class Symbol;
struct GenerateRequest;

// The partition (slab) model's state as the model's save section holds it: up to 50 partition
// coordinates and their count. Partition mode needs the process channel, which comes with the
// parallel subsystem; until then the coordinates are only kept, saved and restored.
struct Par {
    static constexpr std::int32_t MaxCoordinates = 50;

    static Par &State() {
        static Par state;
        return state;
    }

    static bool Active() { return false; }

    // The generation shared out over the partitions, with the process channel; partition mode is
    // never in force before then.
    static void gen(const GenerateRequest &, Console &, Symbol *) {}

    static void Reset() {
        Par &p = State();
        for (double &c : p.coordinates)
            c = 0.0;
        p.count = 0;
    }

    // The table size 50, the 50 coordinates, the count.
    static void Save(File &stream) {
        const Par &p = State();
        stream.WriteI32(MaxCoordinates);
        for (double c : p.coordinates)
            stream.WriteF64(c);
        stream.WriteI32(p.count);
    }

    // The table size n, n coordinates (the first 50 kept) and, from revision 43 on, the count.
    static void Restore(File &stream) {
        Par &p = State();
        const std::int32_t n = stream.ReadI32();
        for (std::int32_t i = 0; i < n; ++i) {
            const double c = stream.ReadF64();
            if (i < MaxCoordinates)
                p.coordinates[i] = c;
        }
        p.count = SaveFileRevision() >= 43 ? stream.ReadI32() : 0;
    }

    double coordinates[MaxCoordinates] = {};
    std::int32_t count = 0;
};
