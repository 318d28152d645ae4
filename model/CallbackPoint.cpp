#include "model/CycleServices.h"

// DURV callbacks and user-code callbacks arrive with the DURV language and user code: until then no
// function is attached to any point.
void RunCallbackPoint(int) {}
