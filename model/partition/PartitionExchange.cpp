// grn3d's slab exchanges: the shared ones over its records.

#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/partition/BallImage.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionExchangeOf.h"
#include "model/partition/PartitionRecords3D.h"
#include "model/partition/PartitionSumsOf.h"

namespace Par {

void ExchangeMotion() { ExchangeMotionOf<Dim3>(); }

// Each process finishes with its left neighbour before its right one, so the exchange runs along
// the slabs from process 0 upwards.
void ExchangeImageForces() { ExchangeImageForcesOf<Dim3>(); }

// Every process must call this together, as clients wait for the master's joint answer; without an
// active channel it is false even for a ball held here.
bool AnyProcessHas(int32_t id) { return AnyProcessHasOf<Dim3>(id); }

void AddBall(const Vector3D &centre, double radius, uint32_t id, uint8_t hertz, double density) {
    AddBallOf<Dim3>(centre, radius, id, hertz, density);
}

// Each side awaits as many links as it sent, so two neighbours must hold equally many unlinked
// images of each other.
void resolve_image() { resolve_imageOf<Dim3>(); }

void PrintImages(Console &console) { PrintImagesOf<Dim3>(console); }

void CompleteModelSums(ModelState &state) { CompleteModelSumsOf<Dim3>(state); }

void CheckBallsFitSlabs() { CheckBallsFitSlabsOf<Dim3>(State()); }

} // namespace Par
