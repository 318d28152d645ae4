#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Records by slot, in blocks of BlockSize that never move, found through a table of the blocks'
// addresses. A full table gives way to a copy twice its size and is kept, so that a thread that read the
// table before a block was added still reads a live one. One set of blocks a record type: the table is
// the type's, so that a record is found from its slot alone, in a few instructions the compiler can
// share between the reads of one record.
template <class Record, uint32_t Bits> class RecordBlocks {
public:
    static constexpr uint32_t BlockSize = 1u << Bits;

    static Record &At(uint32_t slot) { return table_[slot >> Bits][slot & (BlockSize - 1)]; }
    // The slots the blocks hold.
    uint32_t Capacity() const { return static_cast<uint32_t>(blocks_.size()) << Bits; }

    void AddBlock() {
        if (blocks_.size() == room_) {
            room_ = room_ == 0 ? 16 : 2 * room_;
            auto larger = std::make_unique<Record *[]>(room_);
            for (std::size_t i = 0; i < blocks_.size(); ++i)
                larger[i] = blocks_[i].get();
            table_ = larger.get();
            tables_.push_back(std::move(larger));
        }
        blocks_.push_back(std::make_unique<Record[]>(BlockSize));
        tables_.back()[blocks_.size() - 1] = blocks_.back().get();
    }

private:
    static inline Record *const *table_ = nullptr;
    std::size_t room_ = 0;
    std::vector<std::unique_ptr<Record[]>> blocks_;
    std::vector<std::unique_ptr<Record *[]>> tables_;
};
