#include "model/hotpath/lanes/MotionLanes.h"

#include "model/hotpath/lanes/PairLanes.h"

void RunMotionLanes(MotionLanes &lanes) {
    if (ProcessorHasAvx2())
        RunMotionLanesAvx2(lanes);
    else
        RunMotionLanesSse2(lanes);
}
