/*
 * Checks that contact models survive being written to a save file and read back, both as model
 * blocks of user models and as records of the default models. A block is restored through the
 * prototype registered for its type, so the tests differ in whether a prototype exists and whether
 * the file holds as much as its counts claim. The last test covers the registration that makes the
 * built-in prototypes findable.
 */
#include "model/contacts/contactmodels/ContactModelUse.h"

#include "kernel/core/TVRExcept.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/TempSaveFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t RecordType = 9101;

// Returns the error text of a restore. A model that does come back is deleted at once, since the
// caller of RestoreModelBlock owns it.
std::string RestoreError(File &stream) {
    try {
        delete RestoreModelBlock(stream);
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

} // namespace

TEST(ContactModelUseTest, ModelBlockRoundTripsEveryValue) {
    // The prototype is registered and makes the type known to the restore; the model that is saved
    // is not registered itself.
    RecordModel prototype(RecordType, true);
    RecordModel model(RecordType, false);
    // values[1] keeps its zero, so a shift between the stored values would show in the checks
    // below.
    model.values[0] = 1.5;
    model.values[2] = -2.25;
    model.count = 7;
    model.flag = true;
    model.SetDelete(false);
    TempSaveFile file("model_block.bin");
    SaveModelBlock(*file.Writer(), model);
    // Five 4-byte words, three doubles, one 4-byte count and two one-byte flags: 20 + 24 + 4 + 2 =
    // 50 bytes.
    EXPECT_EQ(file.Size(), 5u * 4u + 3u * 8u + 4u + 2u);

    std::unique_ptr<ContactModel> restored(RestoreModelBlock(*file.Reader()));
    auto *record = dynamic_cast<RecordModel *>(restored.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Type(), RecordType);
    EXPECT_EQ(record->values[0], 1.5);
    EXPECT_EQ(record->values[1], 0.0);
    EXPECT_EQ(record->values[2], -2.25);
    EXPECT_EQ(record->count, 7);
    EXPECT_TRUE(record->flag);
    EXPECT_FALSE(record->OKtoDelete());
}

TEST(ContactModelUseTest, ModelBlockOfAModelNotLoaded) {
    TempSaveFile file("model_block_unknown.bin");
    {
        // Type 9102 has no prototype, so saving works but the restore finds nothing to build the
        // model from.
        RecordModel model(RecordType + 1, false);
        SaveModelBlock(*file.Writer(), model);
    }
    EXPECT_EQ(RestoreError(*file.Reader()), "Contact model not available");
}

TEST(ContactModelUseTest, ModelBlockCountsBeyondTheFileAreAReadError) {
    RecordModel prototype(RecordType, true);
    TempSaveFile file("model_block_short.bin");
    {
        auto out = file.Writer();
        // The third word, 0x40000000, claims about 1.07e9 entries, while a single double follows
        // the five words.
        for (uint32_t word : {RecordType, 9u, 0x40000000u, 0u, 0u})
            out->WriteU32(word);
        out->WriteF64(1.0);
    }
    const std::string error = RestoreError(*file.Reader());
    EXPECT_NE(error, "");
    // The type is registered, so the error must come from reading and not from the search for the
    // model.
    EXPECT_NE(error, "Contact model not available");
}

TEST(ContactModelUseTest, DefaultRecordRoundTrip) {
    RegisterDefaultContactModels();
    DefaultModelSource source;
    source.kn = 1e6;
    source.ks = 2e6;
    source.friction = 0.4;
    source.normalStrength = 10.0;
    std::unique_ptr<DefaultContactModel> saved(
        DefaultModelRegistry::Instance().FindByType(1005)->Create(&source));
    TempSaveFile file("default_record.bin");
    {
        auto out = file.Writer();
        SaveDefaultModelRecord(*out, saved.get());
        // A null record is written too, as a single byte, so that a reader can tell that a contact
        // had none.
        SaveDefaultModelRecord(*out, nullptr);
    }
    // One byte, a 4-byte type and five doubles for the first record, then one byte for the null
    // one: 1 + 4 + 40 + 1 = 46.
    EXPECT_EQ(file.Size(), 1u + 4u + 5u * 8u + 1u);

    auto in = file.Reader();
    // The source passed here is a default one, so the values compared below must come from the
    // file. Records are read in the order they were written.
    const std::unique_ptr<DefaultContactModel> record(RestoreDefaultModelRecord(*in, DefaultModelSource{}));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->TypeId(), 1005);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(record->GetProp(i), saved->GetProp(i));
    EXPECT_EQ(RestoreDefaultModelRecord(*in, DefaultModelSource{}), nullptr);
}

TEST(ContactModelUseTest, BuiltinPrototypesAreRegisteredOnceInOrder) {
    // The second call must add nothing, otherwise the names would appear twice in the list below.
    RegisterBuiltinContactModels();
    RegisterBuiltinContactModels();
    std::vector<std::string> names;
    // GetModel may return null for an index below NumModels; such slots are skipped.
    for (int i = 0; i < ContactModel::NumModels(); ++i)
        if (ContactModel *model = ContactModel::GetModel(i))
            names.push_back(model->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"maxwell", "linear", "kelvin"}));
    EXPECT_EQ(ContactModel::FindByType(3), ContactModel::GetModel(1));
    EXPECT_EQ(DefaultModelRegistry::Instance().Count(), 6);
}
