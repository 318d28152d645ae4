#pragma once

#include <cstddef>

// A range of address space reserved once and backed by memory only where it is committed, so that
// records laid out in it never move as it fills and are found from its base by one multiply.
class SysAddressRange {
public:
    SysAddressRange() = default;
    // Reserves at most bytes, halving the request while the system refuses it down to least (a
    // memory checker may hold a smaller address space than the machine); empty when even least is
    // refused. Sizes are whole pages.
    SysAddressRange(std::size_t bytes, std::size_t least);
    ~SysAddressRange();
    SysAddressRange(SysAddressRange &&other) noexcept;
    SysAddressRange &operator=(SysAddressRange &&other) noexcept;
    SysAddressRange(const SysAddressRange &) = delete;
    SysAddressRange &operator=(const SysAddressRange &) = delete;

    char *Base() const { return base_; }
    std::size_t Size() const { return size_; }

    // Makes [offset, offset + bytes) readable and writable, zeros at first; false when the system
    // refuses.
    bool Commit(std::size_t offset, std::size_t bytes);
    // Gives the memory of [offset, offset + bytes) back; the range stays reserved, out of reach
    // until committed again.
    void Decommit(std::size_t offset, std::size_t bytes);

    // The machine's memory and swap: what no set of records can outgrow.
    static std::size_t MachineBytes();
    static std::size_t PageBytes();

private:
    void Release();

    char *base_ = nullptr;
    std::size_t size_ = 0;
};
