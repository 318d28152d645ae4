/*
 * Holds the values of one contact model between the model and a save file. The direction is fixed
 * at construction: the same Save calls, in the same order and with the same indices, write the
 * arrays or read them back. Initialize has to give the arrays their sizes first, because an index
 * outside the current count is ignored.
 */
#include "lawbase/ModelSaveObject.h"

#include <algorithm>

namespace {

// The array pointer is tested as well as the count, so a count that was set before its array
// exists still leads to an allocation. Growing from 2 to 5 elements keeps the first 2 and zeroes
// the other 3; a wanted size of 0 leaves a null array.
template <typename T> void Resize(T *&array, uint32_t &count, uint32_t wanted) {
    if (array && count == wanted)
        return;
    T *fresh = wanted ? new T[wanted]() : nullptr;
    if (array)
        std::copy(array, array + std::min(count, wanted), fresh);
    delete[] array;
    array = fresh;
    count = wanted;
}

template <typename T> void Exchange(bool saving, T *array, uint32_t count, uint32_t index, T &value) {
    if (index >= count)
        return;
    if (saving)
        array[index] = value;
    else
        value = array[index];
}

} // namespace

ModelSaveObject::ModelSaveObject(bool save) : saving(save) {}

ModelSaveObject::~ModelSaveObject() {
    delete[] doubles;
    delete[] ints;
    delete[] bools;
}

void ModelSaveObject::Initialize(uint32_t nDoubles, uint32_t nInts, uint32_t nBools) {
    Resize(doubles, numDoubles, nDoubles);
    Resize(ints, numInts, nInts);
    Resize(bools, numBools, nBools);
}

void ModelSaveObject::Save(uint32_t index, double &value) {
    Exchange(saving, doubles, numDoubles, index, value);
}

void ModelSaveObject::Save(uint32_t index, int32_t &value) { Exchange(saving, ints, numInts, index, value); }

// Flags cannot go through Exchange, whose array and value share one type: the array holds bytes,
// the model a bool. Any non-zero byte reads back as true.
void ModelSaveObject::Save(uint32_t index, bool &value) {
    if (index >= numBools)
        return;
    if (saving)
        bools[index] = value ? 1 : 0;
    else
        value = bools[index] != 0;
}
