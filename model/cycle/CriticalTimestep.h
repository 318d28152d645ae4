#pragma once

// Sets the model state's time step from the masses and stiffnesses of the last force pass; in the
// density-scaling modes it keeps a chosen step and scales the balls' masses instead.
void CriticalTimestep();
