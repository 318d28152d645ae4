/*
 * Gives the choice as a function pointer, so callers can keep it instead of testing per quad.
 */
#include "model/hotpath/lanes/QuadReach.h"

#include "model/hotpath/lanes/PairLanes.h"

ReachQuadFunction WidestReachQuad() { return ProcessorHasAvx2() ? ReachQuadAvx2 : ReachQuadSse2; }
