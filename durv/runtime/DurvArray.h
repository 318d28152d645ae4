#pragma once

#include <array>
#include <cstdint>

#include "durv/runtime/DurvValue.h"

class File;

// A DURV array: a block of values with one or more dimensions, the first index varying fastest.
// It belongs to its symbol; values that refer to it only share the record.
class DurvArray {
public:
    static constexpr int32_t MaxDimensions = 40;
    // Largest element count; larger declarations fail instead of wrapping a 32-bit product.
    static constexpr int64_t MaxElements = int64_t(1) << 28;

    // Raises MemExcept when the element count is above MaxElements.
    DurvArray(int32_t dimensions, const int32_t *sizes);
    ~DurvArray();
    DurvArray(const DurvArray &) = delete;
    DurvArray &operator=(const DurvArray &) = delete;

    static DurvArray &FromValue(const DurvValue &value);
    // A record read from a save stream.
    static DurvArray *Restored(File &stream);

    int32_t Dimensions() const { return dimensionCount; }
    int32_t DimSize(int32_t index) const;
    int32_t ElementCount() const { return elementCount; }
    DurvValue &Element(int32_t n) { return elements[n]; }
    // 0-based indices, no range check.
    DurvValue &ElementAt(int32_t n, const int32_t *indices);

    static std::array<float, 2> ToPoint2(DurvArray &array);
    static std::array<float, 3> ToPoint3(DurvArray &array);
    static void ToPoints2(DurvArray &array, std::array<float, 2> *points, int32_t count);
    static void ToPoints3(DurvArray &array, std::array<float, 3> *points, int32_t count);

    void Save(File &stream) const;
    void Restore(File &stream);
    void RemapAll();
    void Send(int process) const;
    void Receive(int process);

    // The product of the sizes, or -1 when a size is below 1 or the product is above MaxElements.
    static int64_t CheckedCount(int32_t dimensions, const int32_t *sizes);

private:
    DurvArray() = default;
    void Rebuild(int32_t dimensions, const int32_t *sizes, int64_t count);
    // Raises unless the array is one point (one dimension) or a list of count points (two
    // dimensions) of at least that many components.
    void CheckPoints(int32_t dimensions, int32_t components, int32_t count) const;
    void PointsFrom(int32_t components, float *out, int32_t count);

    DurvValue *elements = nullptr;
    int32_t elementCount = 0;
    int32_t dimensionCount = 0;
    int32_t *sizes = nullptr;
};
