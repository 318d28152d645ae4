/*
 * Carries contact models and default-model records to and from a save file. Both kinds of record
 * put a type id ahead of the values, because reading has to find the registered prototype first,
 * make a new object from it and only then hand over the saved values. The prototypes must
 * therefore be registered before a restore.
 */
#include "model/ContactModelUse.h"

#include "kernel/Message.h"
#include "kernel/TVRExcept.h"
#include "kernel/file/File.h"
#include "lawbase/BuiltinModels.h"
#include "model/DefaultContactModel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

const ModelErrorMessage ModelNotAvailable("Contact model not available");

// A null text means success, so a model call can be wrapped in this directly.
void RaiseModelText(const char *text) {
    if (text)
        throw TVRExcept(text);
}

// Values are read one by one, so a count beyond the end of the file is a read error rather than
// an allocation of that size.
template <typename T, typename Read> std::vector<T> ReadArray(uint32_t count, Read read) {
    std::vector<T> values;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(read());
    return values;
}

} // namespace

void SaveModelBlock(File &stream, ContactModel &model) {
    ModelSaveObject block(true);
    // The model fills type, counts and arrays before the first write, so a model that refuses to
    // be saved adds nothing to the stream.
    RaiseModelText(model.SaveRestore(&block));
    stream.WriteU32(block.type);
    stream.WriteU32(block.secondWord);
    stream.WriteU32(block.numDoubles);
    stream.WriteU32(block.numInts);
    stream.WriteU32(block.numBools);
    for (uint32_t i = 0; i < block.numDoubles; ++i)
        stream.WriteF64(block.doubles[i]);
    for (uint32_t i = 0; i < block.numInts; ++i)
        stream.WriteI32(block.ints[i]);
    for (uint32_t i = 0; i < block.numBools; ++i)
        stream.WriteU8(block.bools[i]);
}

ContactModel *RestoreModelBlock(File &stream) {
    ModelSaveObject block(false);
    block.type = stream.ReadU32();
    block.secondWord = stream.ReadU32();
    const uint32_t numDoubles = stream.ReadU32();
    const uint32_t numInts = stream.ReadU32();
    const uint32_t numBools = stream.ReadU32();
    const auto doubles = ReadArray<double>(numDoubles, [&] { return stream.ReadF64(); });
    const auto ints = ReadArray<int32_t>(numInts, [&] { return stream.ReadI32(); });
    const auto bools = ReadArray<uint8_t>(numBools, [&] { return stream.ReadU8(); });
    // The block's arrays are null until this call, so it has to come before the copies.
    block.Initialize(numDoubles, numInts, numBools);
    std::copy(doubles.begin(), doubles.end(), block.doubles);
    std::copy(ints.begin(), ints.end(), block.ints);
    std::copy(bools.begin(), bools.end(), block.bools);

    const ContactModel *prototype = ContactModel::FindByType(block.type);
    if (!prototype)
        throw TVRExcept(ModelNotAvailable.Text());
    ContactModel *model = prototype->Clone(nullptr);
    if (const char *text = model->SaveRestore(&block)) {
        // The exception is built while the model that supplied the text still exists. The clone
        // must then be deleted here, since the caller never receives it.
        const TVRExcept error(text);
        delete model;
        throw error;
    }
    return model;
}

void SaveDefaultModelRecord(File &stream, const DefaultContactModel *record) {
    stream.WriteU8(record ? 1 : 0);
    if (!record)
        return;
    stream.WriteI32(record->TypeId());
    record->Save(stream);
}

void RestoreDefaultModelRecord(File &stream, DefaultContactModel *&record, const DefaultModelSource &source) {
    // The record is set to null before anything is read, so a read error or an unknown type leaves
    // the caller with null and not with a pointer to a deleted record.
    delete record;
    record = nullptr;
    // Any byte other than 1 counts as "no record".
    if (stream.ReadU8() != 1)
        return;
    const DefaultContactModel *prototype = DefaultModelRegistry::Instance().FindByType(stream.ReadI32());
    if (!prototype)
        throw File::ReadExcept(stream);
    // The new record is stored before its values are read: if Restore throws, the caller's pointer
    // already holds the object.
    record = prototype->Create(&source);
    record->Restore(stream);
}

void RegisterBuiltinContactModels() {
    // Function statics are constructed on the first call only, so calling again does not register
    // these three twice, and they live until the program ends.
    static CM2 maxwell(true);
    static CM3 linear(true);
    static CM4 kelvin(true);
    RegisterDefaultContactModels();
}
