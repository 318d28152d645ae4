#pragma once

namespace model2d {

// The plane's critical time step: the model state's time step from the disks' masses and the
// stiffnesses of the last force pass, or in the density-scaling modes the disks' scaled masses; when
// the step is not due only the stiffness sums are cleared.
void CriticalTimestep();

} // namespace model2d
