/*
 * Instantiates the image record and the index call for three dimensions and wraps the template
 * functions for callers that know only Body. Setting and dropping an image keep the ball's link
 * and the shared handle table in step, because the record's constructor adds the handle and its
 * destructor releases it.
 */
#include "model/partition/BallImage.h"

#include "kernel/process/ProcessChannel.h"
#include "model/balls/BallList.h"
#include "model/bodies/Body.h"

HandleTable &PartitionBallHandles() {
    // Never destroyed: balls still let go of their handles while the program ends.
    static HandleTable *const table = new HandleTable;
    return *table;
}

// The range and self checks come first, so LinkActive is asked only about another process of the
// group.
bool NeighbourReachable(int32_t neighbour) {
    return ParallelActive() && neighbour >= 0 && neighbour < ProcessCount() && neighbour != ProcessId() &&
           ProcessChannel::Instance().LinkActive(neighbour);
}

template class BallImageOf<Dim3>;
template class BallIndexCallOf<Dim3>;

void SetBallImage(Body &ball, int32_t neighbour, int32_t remoteHandle) {
    SetBallImageOf<Dim3>(ball, neighbour, remoteHandle);
}

void DropBallImage(Body &ball) { DropBallImageOf<Dim3>(ball); }

void DeleteBallImage(BallImage *image) { delete image; }

void CopyToBallImage(BallImage &image, const Vector3D &velocity, const Vector3D &position,
                     const Vector3D &spin) {
    // The force and moment sums and the displacement stay as they are.
    image.velocity = velocity;
    image.position = position;
    image.spin = spin;
}

void ForgetImageHandles() { PartitionBallHandles().Clear(); }
