#include "durv/UserObjectList.h"

#include <gtest/gtest.h>

#include "DurvTestSupport.h"

namespace {

TEST(UserObjectList, AnEmptyListSavesAsEightZeroBytes) {
    UserObjectList list;
    list.word = 7;
    list.ClearAll();
    EXPECT_EQ(list.word, 0);
    MemoryStream stream;
    list.SaveSection(stream);
    EXPECT_EQ(stream.bytes, std::vector<std::uint8_t>(8, 0));
    list.RestoreSection(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(list.Count(), 0);
    // Every saved index of a user object resolves to nothing while the list is empty.
    for (std::uint32_t index : {0u, 1u, 5u})
        EXPECT_EQ(list.Find(index), nullptr);
}

TEST(UserObjectList, AnObjectOfNoRegisteredClassEndsTheRestoreWithAnError) {
    UserObjectList list;
    MemoryStream stream;
    stream.WriteI32(3);  // the word
    stream.WriteI32(1);  // one object
    stream.WriteI32(42); // of type 42, which no class has
    EXPECT_THROW(list.RestoreSection(stream), TVRExcept);
    EXPECT_EQ(ErrorText(), "Unknown object type 42 in User Object List");
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
