#pragma once

#include <cstdint>

// The values of one contact model on their way to or from a save file. The model fills it through
// Save while saving; while restoring, the host fills type, second word, counts and arrays first,
// and the model's Save calls copy the values out again.
class ModelSaveObject {
public:
    bool saving;
    uint32_t type = 0;
    uint32_t secondWord = 0; // kept for the host, never interpreted on restore
    uint32_t numDoubles = 0;
    uint32_t numInts = 0;
    uint32_t numBools = 0;
    double *doubles = nullptr;
    int32_t *ints = nullptr;
    uint8_t *bools = nullptr; // one byte a flag, as the file holds them

    explicit ModelSaveObject(bool save = true);
    ~ModelSaveObject();
    ModelSaveObject(const ModelSaveObject &) = delete;
    ModelSaveObject &operator=(const ModelSaveObject &) = delete;

    // Sizes the three arrays. Elements that exist already keep their values, so a model calling it
    // with the counts the host read leaves the restored values in place; new elements are 0.
    void Initialize(uint32_t nDoubles, uint32_t nInts, uint32_t nBools);

    // Copies value into element index while saving, out of it while restoring. An index beyond
    // the array does nothing.
    void Save(uint32_t index, double &value);
    void Save(uint32_t index, int32_t &value);
    void Save(uint32_t index, bool &value);
};
