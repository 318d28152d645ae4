#pragma once

namespace model2d {

// Periodic mode, after the law of motion: sources make, move and drop their images, and a source whose
// centre has left the box hands its role to the image inside it.
void PeriodicUpdate();
// Periodic mode, after the force pass: every source takes its images' forces and moments.
void PeriodicForceGather();

} // namespace model2d
