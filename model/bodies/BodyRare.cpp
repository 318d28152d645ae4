/*
 * Gives a body its block of seldom-set fields on first need and frees it once they are back at
 * their constructed values. Callers pass the body's own pointer by reference, so making or
 * dropping the block updates the body at once.
 */
#include "model/bodies/BodyRare.h"

#include "kernel/system/ModelMemory.h"

#include <bit>

void *BodyRare::operator new(std::size_t size) { return ModelAlloc(size); }

void BodyRare::operator delete(void *block) { ModelFree(block); }

bool BodyRare::Unused() const {
    // Compares bits, so -0.0 counts as set and keeps the block.
    const auto zero = [](double value) { return std::bit_cast<uint64_t>(value) == 0; };
    return zero(shearModulus) && zero(poisson) && group == nullptr && durvValue.AsConstructed() &&
           extras.Count() == 0;
}

const BodyRare &NoBodyRare() {
    static const BodyRare none;
    return none;
}

BodyRare &MakeBodyRare(BodyRare *&rare) {
    if (rare == nullptr)
        rare = new BodyRare;
    return *rare;
}

void DropBodyRareIfUnused(BodyRare *&rare) {
    if (rare != nullptr && rare->Unused()) {
        delete rare;
        rare = nullptr;
    }
}

void ResizeBodyExtras(BodyRare *&rare, int32_t n) {
    if (n != 0 || rare != nullptr)
        MakeBodyRare(rare).extras.Resize(n);
}

void CopyBodyRare(BodyRare *&to, const BodyRare *from) {
    if (to == nullptr && from == nullptr)
        return;
    // A null source writes the constructed values over an existing block, which stays allocated.
    const BodyRare &source = from != nullptr ? *from : NoBodyRare();
    BodyRare &target = MakeBodyRare(to);
    target.shearModulus = source.shearModulus;
    target.poisson = source.poisson;
    target.group = source.group;
    target.durvValue.Assign(source.durvValue);
}
