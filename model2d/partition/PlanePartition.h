#pragma once

#include "kernel/maths/Vector2D.h"
#include "model/partition/Par.h"

#include <cstdint>
#include <vector>

class Console;
class ModelState;

// grn2d's partition model: the slab exchanges of Par over the disks and the plane's records.
namespace model2d {

// The plane's payload sizes: disk 416, image 88, contact 368, generation 40, value 40 bytes, and
// the reply types.
Par::PacketSizes PlanePacketSizes();

class Ball;

// A disk whose copy on the neighbour lacks the other disk gathers the load the pair puts on it.
void ShareWithImage(Ball &ball, const Ball &other, const Vector2D &force, double moment);
// The same for the pair's stiffness terms, which the time step sums.
void ShareStiffnessWithImage(Ball &ball, const Ball &other, const Vector2D &stiffness, double rotation);
// The law of motion's copy of an imaged disk's velocity, position and spin.
void CopyToImage(Ball &ball);

void ExchangeMotion();
void ExchangeImageForces();
bool AnyProcessHas(int32_t id);
void resolve_image();

class Clump;
// The clump sums over the processes (partition mode): every process's handle of a new clump, and a
// partial value completed with every other process's.
std::vector<int32_t> GatherInt(Clump &clump);
void SumDouble(double &value, const Clump &clump);
void SumVector(Vector2D &value, const Clump &clump);
void SumVectorCount(Vector2D &value, int32_t &count, const Clump &clump);
// Before cycling in partition mode: every clump prepared, in the master's order.
void DistributeClumps();
// Density scaling: every clump's masses, summed over the processes in partition mode.
void CheckClumpMasses();
// The clumps' force and moment sums of a step completed over the processes.
void ExchangeClumpForces();
// "print image".
void PrintImages(Console &console);
// Before cycling in partition mode: the disks against the partitions in force.
void CheckBallsFitSlabs();
// At the end of a step in partition mode: the model state's means and largest values over the group.
void CompleteModelSums(ModelState &state);

} // namespace model2d
