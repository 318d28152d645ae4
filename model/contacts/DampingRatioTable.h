#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// The viscous damping ratios of the contacts, each distinct pair once: contacts take the "damp"
// command's ratios when they are made, so a model's contacts share a few pairs, and each keeps a
// 16-bit index in place of two doubles. Pairs are told apart bit for bit (-0.0 is not 0.0).
class DampingRatioTable {
public:
    // No index: the table is full, and the contact keeps its pair itself.
    static constexpr uint16_t Full = 0xffff;

    static DampingRatioTable &Instance();

    // The pair's index, the pair added when it is new; Full when there is no room for it.
    uint16_t IndexOf(double normal, double shear);
    // Read by the laws: no call and no guard of the instance.
    static double Normal(uint16_t index) { return data_[index].normal; }
    static double Shear(uint16_t index) { return data_[index].shear; }
    // Only when no contact is left: the table keeps the pair of zeros, index 0.
    void Clear();

private:
    struct Pair {
        double normal;
        double shear;
    };
    struct Bits {
        uint64_t normal;
        uint64_t shear;
        bool operator==(const Bits &) const = default;
    };
    struct BitsHash {
        std::size_t operator()(const Bits &bits) const {
            return bits.normal * 0x9e3779b97f4a7c15ULL ^ bits.shear;
        }
    };

    DampingRatioTable();
    void Add(const Pair &pair);

    // The pairs' storage, set whenever it moves; the instance is made with the first contact.
    static inline const Pair *data_ = nullptr;
    std::vector<Pair> pairs_;
    std::unordered_map<Bits, uint16_t, BitsHash> indices_;
    // Most contacts are made with the pair of the contact made before.
    uint16_t last_ = 0;
};
