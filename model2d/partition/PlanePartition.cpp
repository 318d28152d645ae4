/*
 * Binds the partition templates shared between dimensions to the plane's types, so that the rest
 * of the plane calls plain functions. Most of them forward directly; the work done here is on the
 * image record of a disk, which gathers pair loads the neighbour cannot compute and carries the
 * disk's motion.
 */
#include "model2d/partition/PlanePartition.h"

#include "model/balls/BallCommandOf.h"
#include "model/partition/PartitionClumpsOf.h"
#include "model/partition/PartitionExchangeOf.h"
#include "model/partition/PartitionGenerateOf.h"
#include "model/partition/PartitionSumsOf.h"
#include "model2d/balls/BallList.h"
#include "model2d/balls/GenerateCommand.h"
#include "model2d/clumps/Clump.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/partition/BallImage.h"
#include "model2d/partition/PartitionRecords.h"

namespace model2d {

Par::PacketSizes PlanePacketSizes() {
    return {.ball = DiskRecord::Bytes,
            .image = BallImage::WireBytes,
            .contact = ContactRecord::Bytes,
            .generation = 40,
            .value = Par::detail::ValueRecord<Dim2>::Bytes,
            .replies = true};
}

void ShareWithImage(Ball &ball, const Ball &other, const Vector2D &force, double moment) {
    // The image is used without a further test, so NeighbourLacks may hold only for a disk that
    // has one. A pair the neighbour also holds adds nothing, or its load would count twice.
    if (!NeighbourLacks(ball, other))
        return;
    ball.image->force += force;
    ball.image->moment += moment;
}

void ShareStiffnessWithImage(Ball &ball, const Ball &other, const Vector2D &stiffness, double rotation) {
    if (!NeighbourLacks(ball, other))
        return;
    ball.image->stiffness += stiffness;
    ball.image->rotStiffness += rotation;
}

// The disk must have an image; there is no test for it here.
void CopyToImage(Ball &ball) {
    ball.image->velocity = ball.velocity;
    ball.image->position = ball.position;
    ball.image->spin = ball.spin;
}

void ExchangeMotion() { Par::ExchangeMotionOf<Dim2>(); }

void ExchangeImageForces() { Par::ExchangeImageForcesOf<Dim2>(); }

bool AnyProcessHas(int32_t id) { return Par::AnyProcessHasOf<Dim2>(id); }

void resolve_image() { Par::resolve_imageOf<Dim2>(); }

void PrintImages(Console &console) { Par::PrintImagesOf<Dim2>(console); }

void CompleteModelSums(ModelState &state) { Par::CompleteModelSumsOf<Dim2>(state); }

void CheckBallsFitSlabs() { Par::CheckBallsFitSlabsOf<Dim2>(Par::State()); }

std::vector<int32_t> GatherInt(Clump &clump) { return Par::GatherIntOf<Dim2>(clump); }

void SumDouble(double &value, const Clump &clump) { Par::SumDoubleOf<Dim2>(value, clump); }

// Shares the counting form's code; the null pointer stands for no count.
void SumVector(Vector2D &value, const Clump &clump) { Par::SumVectorCountOf<Dim2>(value, nullptr, clump); }

void SumVectorCount(Vector2D &value, int32_t &count, const Clump &clump) {
    Par::SumVectorCountOf<Dim2>(value, &count, clump);
}

void DistributeClumps() { Par::DistributeClumpsOf<Dim2>(); }

void CheckClumpMasses() {
    if (Par::Active())
        Par::CheckClumpMassesOf<Dim2>();
    else
        CheckClumpMassesOf<Dim2>();
}

void ExchangeClumpForces() { Par::ExchangeClumpForcesOf<Dim2>(); }

} // namespace model2d

template void Par::gen<Dim2>(const GenerateRequest &request, Console &console, Symbol *filter);

// False means that partition mode is off and nothing was done, so adding the disk is left to the
// caller; true means it has been dealt with here.
bool AddPartitionBall(const Vector2D &centre, double radius, uint32_t id, uint8_t hertz, double density) {
    if (!Par::Active())
        return false;
    // The id is checked against every process, not just this one, before the disk is added.
    if (model2d::AnyProcessHas(static_cast<int32_t>(id)))
        RefuseBallId(id);
    Par::AddBallOf<Dim2>(centre, radius, id, hertz, density);
    return true;
}
