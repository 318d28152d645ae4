#pragma once

#include <cstdint>

// A body whose new velocity, spin or position would not be finite keeps its old motion, and the run stops
// once the sub-step's passes of motion are done, naming the first such body: the clumps' pass comes
// first, and each pass takes its bodies in list order.
struct MotionFault {
    enum Kind : int32_t { None = 0, BallMotion = 1, ClumpMotion = 2 };

    Kind kind = None;
    int32_t id = 0;

    explicit operator bool() const { return kind != None; }
    // The first body noted stands.
    void Note(Kind body, int32_t bodyId) {
        if (kind == None) {
            kind = body;
            id = bodyId;
        }
    }
    // As one real, so that a group of processes agrees on the largest: a clump before any ball, then the
    // smallest id; 0 for none.
    double GroupCode() const;
    static MotionFault FromGroupCode(double code);
};

// The fault of the running sub-step, which its passes of motion note; cleared before them.
MotionFault &CurrentMotionFault();

// Ends the run on the fault, if any: the forces left not finite cleared (CyclePhases) with the statistics
// they went into, then "Motion of ball %1 is no longer finite" (or of clump %1).
void RaiseMotionFault(const MotionFault &fault);

// After a run's last force pass: a ball whose force or moment sum is not finite ends the run with
// "Force on ball %1 is no longer finite", the forces left not finite cleared.
void RaiseForcesNotFinite();
