/*
 * Carries the values of a RecordModel through a ModelSaveObject and back. A record made with true
 * collects from the model, and one made with false hands its contents to it, both through the same
 * SaveRestore call. FillLikeHost stands between them and moves the contents from the first record
 * to the second. The last test uses a record without a model to check how its arrays grow and what
 * Save does at their ends.
 */
#include "lawbase/ModelSaveObject.h"

#include "tests/lawbase/RecordModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the host does on restore: type, second word and counts read, Initialize, arrays read.
void FillLikeHost(const ModelSaveObject &saved, ModelSaveObject &restore) {
    restore.type = saved.type;
    restore.secondWord = saved.secondWord;
    // Sizes the three arrays, so it has to come before the copies that write into them.
    restore.Initialize(saved.numDoubles, saved.numInts, saved.numBools);
    std::copy(saved.doubles, saved.doubles + saved.numDoubles, restore.doubles);
    std::copy(saved.ints, saved.ints + saved.numInts, restore.ints);
    std::copy(saved.bools, saved.bools + saved.numBools, restore.bools);
}

TEST(ModelSaveObject, RoundTripGivesAFreshCloneTheSameValues) {
    RecordModel model(9001, false);
    model.values[0] = 1.5;
    model.values[1] = -2.25;
    model.values[2] = 1e300;
    model.count = -7;
    model.flag = true;
    // Gives the first flag a value of false, which is expected as 0 in bools[0] and as
    // OKtoDelete() false on the copy.
    model.SetDelete(false);

    ModelSaveObject saved(true);
    ASSERT_EQ(model.SaveRestore(&saved), nullptr);
    EXPECT_EQ(saved.type, 9001u);
    // 9 is what RecordModel::Version returns.
    EXPECT_EQ(saved.secondWord, 9u);
    EXPECT_EQ(saved.numDoubles, 3u);
    EXPECT_EQ(saved.numInts, 1u);
    EXPECT_EQ(saved.numBools, 2u);
    EXPECT_EQ(saved.doubles[1], -2.25);
    EXPECT_EQ(saved.ints[0], -7);
    EXPECT_EQ(saved.bools[0], 0);
    EXPECT_EQ(saved.bools[1], 1);

    ModelSaveObject restore(false);
    FillLikeHost(saved, restore);
    // Clone passes on the type and names but not the values, so what the copy holds afterwards
    // came from the record. The caller owns it.
    auto *copy = static_cast<RecordModel *>(model.Clone(nullptr));
    ASSERT_EQ(copy->SaveRestore(&restore), nullptr);
    EXPECT_EQ(copy->values[0], 1.5);
    EXPECT_EQ(copy->values[1], -2.25);
    EXPECT_EQ(copy->values[2], 1e300);
    EXPECT_EQ(copy->count, -7);
    EXPECT_TRUE(copy->flag);
    EXPECT_FALSE(copy->OKtoDelete());
    delete copy;
}

TEST(ModelSaveObject, RestoreOfAnotherTypeAnswersATextAndChangesNothing) {
    RecordModel model(9001, false);
    ModelSaveObject saved(true);
    model.SaveRestore(&saved);
    // Differs from the 0.0 that other starts with, so a value loaded despite the type mismatch
    // would show.
    saved.doubles[0] = 3.0;

    RecordModel other(9002, false);
    ModelSaveObject restore(false);
    FillLikeHost(saved, restore);
    EXPECT_NE(other.SaveRestore(&restore), nullptr);
    EXPECT_EQ(other.values[0], 0.0);
}

TEST(ModelSaveObject, InitializeKeepsExistingElementsAndZeroesNewOnes) {
    ModelSaveObject record(false);
    record.Initialize(2, 0, 1);
    record.doubles[1] = 8.0;
    record.bools[0] = 2; // any non-zero byte is a set flag
    // Grows the doubles from 2 to 3 and the ints from 0 to 1, while the bools stay at 1.
    record.Initialize(3, 1, 1);
    EXPECT_EQ(record.doubles[1], 8.0);
    EXPECT_EQ(record.doubles[2], 0.0);
    EXPECT_EQ(record.ints[0], 0);

    bool flag = false;
    record.Save(0, flag);
    EXPECT_TRUE(flag);
    double value = 5.0;
    record.Save(3, value); // beyond the array: nothing happens
    EXPECT_EQ(value, 5.0);
}

} // namespace
