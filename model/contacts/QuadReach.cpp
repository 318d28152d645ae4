/*
 * Picks the AVX2 quad function where the processor has AVX2, otherwise the SSE2 one.
 */
#include "model/contacts/QuadReach.h"

#include "model/contacts/PairLanes.h"

ReachQuadFunction WidestReachQuad() { return ProcessorHasAvx2() ? ReachQuadAvx2 : ReachQuadSse2; }
