#include "model/cycle/CycleServices.h"

#include "durv/runtime/DurvRunTime.h"

// User-code callbacks arrive with user code: until then only the DURV functions run.
void RunCallbackPoint(int point) { Durv::RunDurvcall(point); }
