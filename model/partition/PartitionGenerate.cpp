// grn3d's GENERATE in partition mode.

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/dimension/Dim3.h"
#include "model/partition/BallImage.h"
#include "model/partition/PartitionGenerateOf.h"

// Compiles the three-dimensional partitioned generation here, where the ball, list and image
// definitions its template body needs are included.
template void Par::gen<Dim3>(const GenerateRequest &request, Console &console, Symbol *filter);
