/*
 * Chooses the lane kernel at run time by the processor's AVX2 support.
 */
#include "model/hotpath/lanes/MotionLanes.h"

#include "model/hotpath/lanes/PairLanes.h"

MotionLanesFunction WidestMotionLanes() {
    return ProcessorHasAvx2() ? RunMotionLanesAvx2 : RunMotionLanesSse2;
}
