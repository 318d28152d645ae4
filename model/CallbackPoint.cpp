#include "model/CycleServices.h"

#include "durv/DurvRunTime.h"

// User-code callbacks arrive with user code: until then only the DURV functions run.
void RunCallbackPoint(int point) { Durv::RunDurvcall(point); }
