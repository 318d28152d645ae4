#pragma once

#include <string>
#include <vector>

// The features a user combines, each a few command lines over one small model: five balls of radius
// 0.4 in the box [-2, 2] x [-1, 1] (x [-1, 1]), balls 1 and 2 pressed together across x = 0 (the face
// of a group's slabs), balls 3 and 4 across x = +-2 (the faces of periodic space), ball 5 on x = 1 (the
// second face of a group of three) and across y = -1.

enum ProgramBits { Grn3d = 1, Grn2d = 2, BothDimensions = 3 };

// How a feature takes part: lines of the model, or a way of running it.
enum class Role { Model, Threads, Group, Restore, Brick };

// Where a model's lines are written: its program's axes and a shift of the whole model along x,
// inside the periodic box.
struct Frame {
    int axes = 3;
    double shift = 0.0;

    // A coordinate along x shifted and brought back into the box [-2, 2).
    double X(double x) const;
    // "x .. y .. z .." (no z in the plane).
    std::string At(double x, double y, double z) const;
};

struct Feature {
    const char *name;
    int programs; // ProgramBits
    Role role;
    std::string (*before)(const Frame &); // before the balls: modes and spaces
    std::string (*after)(const Frame &);  // after the balls: materials, walls, functions
    const char *listing;                  // what a run prints of it at its end
    int processes;                        // a group: its size
    const char *partitions;               // a group: "set partitions .." or nothing
    // In partition mode the cycle refuses the feature with this line on every process (or nullptr).
    const char *refusedInPartitions;
    bool shiftable;      // the same model when everything is moved along x in periodic space
    const char *failure; // the error line the feature's callback raises during the run (or nullptr)
    bool inBrick;        // goes with the brick model on MPI ranks
};

const std::vector<Feature> &Features();
const Feature &FeatureNamed(const std::string &name);

// The model's balls, their materials and motion.
std::string Balls(const Frame &frame);

// The invariants checked beside no crash, hang or NaN.
enum class Check { All, Group, Moved, FailedRestore };

// A combination where a fault was found: its case always runs in the short budget and holds the sound
// behaviour. A fault not mended here yet is pending: its check (or the whole case) is skipped with the
// reason.
struct Fault {
    std::vector<const char *> features; // every combination holding these
    int programs;
    Check check;
    const char *pending; // nullptr once mended
};

const std::vector<Fault> &Faults();
