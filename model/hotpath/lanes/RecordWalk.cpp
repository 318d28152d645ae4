/*
 * Picks the AVX2 walk where the processor has it, else SSE2's.
 */
#include "model/hotpath/lanes/RecordWalk.h"

#include "model/hotpath/lanes/PairLanes.h"

RecordWalkFunction WidestRecordWalk() { return ProcessorHasAvx2() ? WalkRecordsAvx2 : WalkRecordsSse2; }
