#pragma once

class ModelState;

// Sets the model state's time step from the masses and stiffnesses of the last force pass; in the
// density-scaling modes it keeps a chosen step and scales the balls' masses instead.
void CriticalTimestep();

// The rules around the balls' walk, the same in both dimensions; each model walks its own balls.

// Mode 2: the step grows 5 % a computation up to 1; the factor dt²/S² the balls' scaled masses take.
double GrowScaledTimestep(ModelState &state);

// What one walk over the balls gathers for modes 0 and 1.
struct StiffnessPass {
    double smallestRatio = 1e100;  // the smallest mass (or inertia) over a free stiffness sum
    double largestStiffness = 0.0; // the largest free translational stiffness sum
    bool found = false;            // some ball had a free positive stiffness sum
    double freeStep = 0.0;         // the moving free balls' cap, 0 when none
    double smallestMass = 1e50;
    double largestKn = 0.0;
    double largestKs = 0.0;
};

// Whether a viscous damping ratio is set: the walk then gathers the smallest mass and largest kn, ks.
bool ViscousTimestep(const ModelState &state);
// The candidate step from the gathered stiffness sums.
double CandidateFromSums(const ModelState &state, const StiffnessPass &pass);
// The candidate step of the smallest mass on the largest stiffness estimate, when nothing was summed.
double CandidateFromEstimate(const ModelState &state, double mass, double k);
// The first step takes the candidate (or the default); later steps grow by at most 5 % but shrink at
// once; then the maximum and the free balls' cap.
void AcceptCandidate(ModelState &state, double c, double freeStep);
