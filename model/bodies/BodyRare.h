#pragma once

#include "durv/runtime/DurvValue.h"

#include <cstddef>
#include <cstdint>

class BallGroup;

// The fields of a body that few models set: the Hertz material, the group, the DURV value and the
// extras. A body gets the block when one of them is first set; reading never makes it. The bodies of
// both dimensions keep one, through the functions below.
struct BodyRare {
    BodyRare() = default;
    BodyRare(const BodyRare &) = delete;
    BodyRare &operator=(const BodyRare &) = delete;

    // In the model heap, as the body.
    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    bool Unused() const;

    double shearModulus = 0.0;
    double poisson = 0.0;
    // Between a restore and the relink, the saved group index.
    BallGroup *group = nullptr;
    DurvValue durvValue;
    ExtraArray extras;
};

// What a body without a block reads: every field at its constructed value.
const BodyRare &NoBodyRare();
// The block, made on the first call.
BodyRare &MakeBodyRare(BodyRare *&rare);
// Drops a block whose fields all kept their constructed values.
void DropBodyRareIfUnused(BodyRare *&rare);
// Sizes the extras; a size of 0 makes no block.
void ResizeBodyExtras(BodyRare *&rare, int32_t n);
// The other body's material, group and DURV value (not its extras); nothing when neither has a block.
void CopyBodyRare(BodyRare *&to, const BodyRare *from);
