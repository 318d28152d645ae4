/*
 * Stores a DURV array as one flat block of values plus a list of sizes, and moves it to and from
 * files, processes and plain float points. The constructor, Restore and Receive first pass their
 * sizes through CheckedCount and then let Rebuild replace the storage, so the block, the sizes and
 * both counts change together. Save and Send put out the dimension count, the sizes and the
 * elements in the order their counterparts read them.
 */
#include "durv/runtime/DurvArray.h"

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"

DurvArray::DurvArray(int32_t dimensions, const int32_t *sizes) {
    // The dimension range is tested first because CheckedCount does not limit how many sizes it
    // reads. Both failures become -1 and end in the same exception, before anything is allocated.
    const int64_t count =
        dimensions >= 1 && dimensions <= MaxDimensions ? CheckedCount(dimensions, sizes) : -1;
    if (count < 0)
        throw MemExcept();
    Rebuild(dimensions, sizes, count);
}

DurvArray::~DurvArray() {
    delete[] elements;
    delete[] sizes;
}

int64_t DurvArray::CheckedCount(int32_t dimensions, const int32_t *sizes) {
    int64_t count = 1;
    for (int32_t d = 0; d < dimensions; ++d) {
        if (sizes[d] < 1)
            return -1;
        count *= sizes[d];
        // Tested after every factor, so the 64-bit product cannot overflow: count is at most 2^28
        // before the next 32-bit size multiplies it. Sizes 65536 and 65536 give 2^32, which would
        // wrap to 0 in 32 bits but is refused here. With no dimensions the result is 1, so callers
        // check the dimension count themselves.
        if (count > MaxElements)
            return -1;
    }
    return count;
}

void DurvArray::Rebuild(int32_t dimensions, const int32_t *newSizes, int64_t count) {
    int32_t *copy = new int32_t[dimensions];
    for (int32_t d = 0; d < dimensions; ++d)
        copy[d] = newSizes[d];
    // Both new blocks exist before the old ones are deleted, so a failed allocation leaves the
    // members describing the old array.
    DurvValue *block = new DurvValue[count];
    delete[] elements;
    delete[] sizes;
    elements = block;
    elementCount = int32_t(count);
    sizes = copy;
    dimensionCount = dimensions;
}

DurvArray &DurvArray::FromValue(const DurvValue &value) {
    // Only a symbol value whose symbol holds an array of kind 0 is accepted. A missing hook, a
    // null symbol or a value that is not a symbol falls through to the exception.
    if (value.type == DurvValue::TypeSymbol && TheDurvHooks().symbolValue && value.payload.symbol) {
        const DurvValue *held = TheDurvHooks().symbolValue(value.payload.symbol);
        if (held->type == DurvValue::TypeArray && held->kind == 0)
            return *held->payload.array;
    }
    throw DurvExcept(DurvTexts::NotAnArray);
}

int32_t DurvArray::DimSize(int32_t index) const {
    return index >= 0 && index < dimensionCount ? sizes[index] : 0;
}

DurvValue &DurvArray::ElementAt(int32_t n, const int32_t *indices) {
    int32_t position = 0;
    // Works from the last index down, so the first varies fastest. For sizes 3 and 4 and indices 2
    // and 1, position goes 0*4+1 = 1, then 1*3+2 = 5. n must not exceed the dimension count; with
    // a smaller n the remaining indices count as 0.
    for (int32_t d = n - 1; d >= 0; --d)
        position = position * sizes[d] + indices[d];
    return elements[position];
}

void DurvArray::PointsFrom(int32_t components, float *out, int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        for (int32_t c = 0; c < components; ++c)
            out[k * components + c] = float(elements[c + sizes[0] * k].GetFloat());
}

void DurvArray::CheckPoints(int32_t dimensions, int32_t components, int32_t count) const {
    // Must come first: it guarantees that sizes[0], and for two dimensions sizes[1], exist before
    // they are read.
    if (dimensionCount != dimensions)
        throw DurvExcept(DurvTexts::BadArrayDimension);
    if (sizes[0] < components || (dimensions == 2 && sizes[1] < count))
        throw DurvExcept(DurvTexts::ArrayTooSmall);
}

std::array<float, 2> DurvArray::ToPoint2(DurvArray &array) {
    std::array<float, 2> point{};
    array.CheckPoints(1, 2, 1);
    array.PointsFrom(2, point.data(), 1);
    return point;
}

std::array<float, 3> DurvArray::ToPoint3(DurvArray &array) {
    std::array<float, 3> point{};
    array.CheckPoints(1, 3, 1);
    array.PointsFrom(3, point.data(), 1);
    return point;
}

void DurvArray::ToPoints2(DurvArray &array, std::array<float, 2> *points, int32_t count) {
    array.CheckPoints(2, 2, count);
    // A count of 0 still has its array checked, but points[0] is not touched, as there may be no
    // first point.
    if (count > 0)
        array.PointsFrom(2, points[0].data(), count);
}

void DurvArray::ToPoints3(DurvArray &array, std::array<float, 3> *points, int32_t count) {
    array.CheckPoints(2, 3, count);
    if (count > 0)
        array.PointsFrom(3, points[0].data(), count);
}

void DurvArray::Save(File &stream) const {
    stream.WriteI32(dimensionCount);
    for (int32_t d = 0; d < dimensionCount; ++d)
        stream.WriteI32(sizes[d]);
    for (int32_t n = 0; n < elementCount; ++n)
        elements[n].Save(stream);
}

DurvArray *DurvArray::Restored(File &stream) {
    DurvArray *array = new DurvArray();
    try {
        array->Restore(stream);
    } catch (...) {
        // The caller has no pointer yet when Restore throws, so the record has to be freed here.
        delete array;
        throw;
    }
    return array;
}

void DurvArray::Restore(File &stream) {
    const int32_t dimensions = stream.ReadI32();
    // Also bounds the fixed newSizes buffer filled below.
    if (dimensions < 1 || dimensions > MaxDimensions)
        throw MemExcept();
    int32_t newSizes[MaxDimensions];
    for (int32_t d = 0; d < dimensions; ++d)
        newSizes[d] = stream.ReadI32();
    const int64_t count = CheckedCount(dimensions, newSizes);
    if (count < 0)
        throw MemExcept();
    // Every saved element takes its kind and extra word at least.
    stream.CheckCount(count, 8);
    Rebuild(dimensions, newSizes, count);
    for (int32_t n = 0; n < elementCount; ++n)
        elements[n].Restore(stream);
}

void DurvArray::RemapAll() {
    for (int32_t n = 0; n < elementCount; ++n)
        elements[n].Remap();
}

void DurvArray::Send(int process) const {
    ProcessComm::SendInt(process, &dimensionCount);
    for (int32_t d = 0; d < dimensionCount; ++d)
        ProcessComm::SendInt(process, &sizes[d]);
    for (int32_t n = 0; n < elementCount; ++n)
        elements[n].Send(process);
}

void DurvArray::Receive(int process) {
    // The sender's dimensions are checked before the old block goes.
    const int32_t dimensions = CommReceiveInt(process);
    // Same checks as in Restore, but bad data raises the receive error instead of MemExcept.
    if (dimensions < 1 || dimensions > MaxDimensions)
        throw DurvExcept(DurvTexts::IllegalReceive);
    int32_t newSizes[MaxDimensions];
    for (int32_t d = 0; d < dimensions; ++d)
        newSizes[d] = CommReceiveInt(process);
    const int64_t count = CheckedCount(dimensions, newSizes);
    if (count < 0)
        throw DurvExcept(DurvTexts::IllegalReceive);
    Rebuild(dimensions, newSizes, count);
    for (int32_t n = 0; n < elementCount; ++n)
        elements[n].Receive(process);
}
