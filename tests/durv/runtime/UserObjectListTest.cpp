/*
 * Checks the saved form of the user object list, which is a word, a count and then the objects,
 * and that an unknown object type stops the restore.
 */
#include "durv/runtime/UserObjectList.h"

#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <gtest/gtest.h>

namespace {

// The bytes of a temporary stream from its start.
std::string Written(File &stream) {
    std::string bytes;
    stream.Seek(0);
    char c;
    while (stream.TryRead(&c, 1))
        bytes.push_back(c);
    return bytes;
}

} // namespace

TEST(UserObjectListTest, AnEmptyListSavesAsTheWordAndACountOfZero) {
    UserObjectList &list = UserObjectList::Instance();
    // Set to non-zero so that ClearAll is seen to reset it.
    list.word = 7;
    list.ClearAll();
    EXPECT_EQ(list.word, 0);
    File stream;
    stream.Open(String("objects"), File::ModeTemporary);
    list.SaveSection(stream);
    EXPECT_EQ(Written(stream), std::string(8, '\0'));
    EXPECT_EQ(list.Find(1), nullptr);
}

TEST(UserObjectListTest, ASavedObjectCannotBeMade) {
    File stream;
    stream.Open(String("objects"), File::ModeTemporary);
    stream.WriteI32(5);
    stream.WriteI32(1);
    stream.WriteI32(42);
    stream.Seek(0);
    UserObjectList &list = UserObjectList::Instance();
    try {
        list.RestoreSection(stream);
        FAIL() << "restored";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Unknown object type 42 in User Object List");
    }
    // The word was read before the failure and stays, so ClearAll resets the shared instance for
    // other tests.
    EXPECT_EQ(list.word, 5);
    EXPECT_EQ(list.Count(), 0);
    list.ClearAll();
}
