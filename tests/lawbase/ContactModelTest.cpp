/*
 * Checks the base behaviour shared by contact models, using a small recording model in place of a
 * real law. Models built as prototypes enter a global registry and leave it when destroyed, while
 * working models stay out. The remaining tests look up properties by name and index and check the
 * delete flag.
 */
#include "lawbase/ContactModel.h"

#include "tests/lawbase/RecordModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContactModel, RegistryHoldsPrototypesOnlyWhileTheyLive) {
    // Other prototypes may already be registered, so positions are counted from here.
    const int before = ContactModel::NumModels();
    {
        RecordModel first(9001, true, {"alpha", "shared", nullptr});
        RecordModel second(9002, true, {"shared", "beta", nullptr});
        // The false flag makes this a working model, so neither the count nor the lookup by type
        // may show it.
        RecordModel working(9003, false);
        ASSERT_EQ(ContactModel::NumModels(), before + 2);
        EXPECT_EQ(ContactModel::GetModel(before), &first);
        EXPECT_EQ(ContactModel::GetModel(before + 1), &second);
        EXPECT_EQ(ContactModel::GetModel(before + 2), nullptr);
        EXPECT_EQ(ContactModel::GetModel(-1), nullptr);
        EXPECT_EQ(ContactModel::FindByType(9002), &second);
        EXPECT_EQ(ContactModel::FindByType(9003), nullptr);
    }
    EXPECT_EQ(ContactModel::NumModels(), before);
    EXPECT_EQ(ContactModel::FindByType(9001), nullptr);
}

TEST(ContactModel, PropertyNamesOverTwoModelsSharingOne) {
    RecordModel first(9001, true, {"alpha", "shared", nullptr});
    RecordModel second(9002, true, {"shared", "beta", nullptr});

    // The same name may have a different index in each model. Lookup ignores case.
    EXPECT_EQ(first.NameToIndex("shared"), 1);
    EXPECT_EQ(second.NameToIndex("shared"), 0);
    EXPECT_EQ(second.NameToIndex("SHARED"), 0);
    EXPECT_EQ(first.NameToIndex("beta"), -1);
    EXPECT_EQ(first.NameToIndex("shar"), -1); // whole names only
    EXPECT_STREQ(first.GetPropName(1), "shared");
    // The name list ends with a null entry, so index 2 is just past the last name.
    EXPECT_EQ(first.GetPropName(2), nullptr);
    EXPECT_EQ(first.GetPropName(-1), nullptr);

    for (const char *name : {"alpha", "shared", "beta"})
        EXPECT_TRUE(ContactModel::IsCprop(name)) << name;
    EXPECT_FALSE(ContactModel::IsCprop("gamma"));
}

TEST(ContactModel, PropertyReadsThroughReturnProp) {
    RecordModel model(9001, false);
    model.AcceptProp(2, 4.5);
    EXPECT_EQ(model.Property(2), 4.5);
    // An index without a property reads as zero and raises no error.
    EXPECT_EQ(model.Property(7), 0.0);
}

TEST(ContactModel, DeletePermissionStartsSet) {
    RecordModel model(9001, false);
    EXPECT_TRUE(model.OKtoDelete());
    model.SetDelete(false);
    EXPECT_FALSE(model.OKtoDelete());
    EXPECT_EQ(model.Type(), 9001u);
}

} // namespace
