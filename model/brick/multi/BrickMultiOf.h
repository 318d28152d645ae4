#pragma once

#include "model/brick/cells/BrickCellsOf.h"

#include <cstdint>

class BrickTransport;
class BrickWire;
class Console;

// "build multi" over the dimension: the brick model distributed from the rank that holds the brick
// over the MPI job (or kept on one process without MPI), every own cell set up, the multi-processor
// flag on. The members are defined in BrickMultiOfImpl.h and instantiated once in each program.
template <class D> class BrickMultiOf : public BrickCellsOf<D> {
public:
    using Vector = typename D::Vector;
    using typename BrickCellsOf<D>::BrickCell;

    // "Cannot build bricks without existing periodic assembly" when no rank holds a brick, "Not
    // enough processors to meet BUILD request" when a cell names a rank the job lacks, both on every
    // rank before anything is sent; any later failure ends the job.
    void MakeMultiProcessor(Console &console, const Vector &corner);
    // The distribution's messages to one rank, and their receipt, every field checked.
    void SendModel(BrickWire &wire) const;
    void ReceiveModel(BrickWire &wire);
    // The records each cell's item buffer holds: the larger pair count, in the plane two more.
    int32_t PairItemCapacity() const;
    // This job's size and own rank (1 and 0 without MPI); the transport, null without MPI.
    BrickTransport *JoinJob();
    [[noreturn]] static void RaiseOtherJobSize();

private:
    bool ProcessorsSuffice() const;
    // The set-up of every own cell after "multi": item buffers, the cells' forms, their pairs cut at
    // the matrix edges, the element neighbour tables, the partners.
    void SetUpCells(Console &console);
    // The cell's own copies of the pairs; those that leave the matrix along an axis that is not
    // periodic lose their partner (x tested first).
    void CutPairsAtEdges(int32_t i, int32_t j, int32_t k, BrickCell &cell);
    // The element cells among the neighbours, dy slowest, then dz, then dx; -1 outside the matrix
    // and for other kinds, never wrapped.
    void MakeNeighbourTable(int32_t i, int32_t j, int32_t k, BrickCell &cell);
};
