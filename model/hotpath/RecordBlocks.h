#pragma once

#include "platform/sys/SysAddressRange.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Records by slot in one range of address space, reserved once and committed a block of BlockSize
// records at a time as the slots reach it: records never move, and slot s is the s-th record, found
// from its slot alone with a multiply and an add (a table of blocks cost a dependent load and a few
// instructions more at every read). One range a record type: its base is the type's.
template <class Record, uint32_t Bits> class RecordBlocks {
public:
    static constexpr uint32_t BlockSize = 1u << Bits;
    static constexpr std::size_t BlockBytes = std::size_t{BlockSize} * sizeof(Record);
    // A block is committed whole, from a page boundary.
    static_assert(BlockBytes % 4096 == 0);

    // Reserves room for as many records as the machine's memory could hold, or a 32-bit capacity counts.
    RecordBlocks()
        : range_(std::min<std::size_t>(SysAddressRange::MachineBytes() / BlockBytes, (UINT32_MAX >> Bits)) * BlockBytes,
                 BlockBytes) {
        base_ = std::launder(reinterpret_cast<Record *>(range_.Base()));
    }
    RecordBlocks(const RecordBlocks &) = delete;
    RecordBlocks &operator=(const RecordBlocks &) = delete;

    static Record &At(uint32_t slot) { return base_[slot]; }
    // The slots the committed blocks hold.
    uint32_t Capacity() const { return blocks_ << Bits; }

    // Commits the next block, its records constructed.
    void AddBlock() {
        const std::size_t offset = std::size_t{blocks_} * BlockBytes;
        if (!range_.Commit(offset, BlockBytes))
            throw std::bad_alloc();
        std::uninitialized_value_construct_n(base_ + offset / sizeof(Record), BlockSize);
        ++blocks_;
    }

private:
    static inline Record *base_ = nullptr;
    SysAddressRange range_;
    uint32_t blocks_ = 0;
};
