/*
 * Reserves a stretch of address space and lets parts of it be turned into usable memory and back.
 * The constructor only claims addresses; Commit must open a part before it is touched, and
 * Decommit closes it again. The object owns the mapping, which moves with it and is unmapped by
 * Release.
 */
#include "platform/sys/SysAddressRange.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

SysAddressRange::SysAddressRange(std::size_t bytes, std::size_t least) {
    const std::size_t page = PageBytes();
    const auto whole = [page](std::size_t n) { return (n + page - 1) / page * page; };
    least = std::max(whole(least), page);
    // Halves the request until the system grants it, but never below least. With 4096-byte pages,
    // 10000 bytes are tried as 12288, then 8192, then 4096.
    for (std::size_t size = std::max(whole(bytes), least); ; size = std::max(least, whole(size / 2))) {
        // PROT_NONE with MAP_NORESERVE takes addresses without setting memory or swap aside.
        void *base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base != MAP_FAILED) {
            base_ = static_cast<char *>(base);
            size_ = size;
            return;
        }
        if (size == least)
            return;
    }
}

SysAddressRange::~SysAddressRange() { Release(); }

// Emptying the source keeps its destructor from unmapping the range a second time.
SysAddressRange::SysAddressRange(SysAddressRange &&other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SysAddressRange &SysAddressRange::operator=(SysAddressRange &&other) noexcept {
    // Without this test, moving an object to itself would release its own mapping.
    if (this != &other) {
        Release();
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void SysAddressRange::Release() {
    if (base_ != nullptr)
        munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
}

bool SysAddressRange::Commit(std::size_t offset, std::size_t bytes) {
    // Subtracting after the offset check avoids the overflow that offset + bytes could have.
    // mprotect needs the offset to be a multiple of the page size.
    return offset <= size_ && bytes <= size_ - offset &&
           mprotect(base_ + offset, bytes, PROT_READ | PROT_WRITE) == 0;
}

void SysAddressRange::Decommit(std::size_t offset, std::size_t bytes) {
    if (offset > size_ || bytes > size_ - offset || bytes == 0)
        return;
    // Mapped afresh: the pages go back to the system and read as zeros once committed again.
    mmap(base_ + offset, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}

std::size_t SysAddressRange::MachineBytes() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    // RAM and swap are counted in units of mem_unit bytes, hence the product.
    return (static_cast<std::size_t>(info.totalram) + info.totalswap) * info.mem_unit;
}

std::size_t SysAddressRange::PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
