/*
 * Keeps the user-object section of a save file in step: the word is written first and then the
 * list, and is read back likewise.
 */
#include "durv/runtime/UserObjectList.h"

#include "kernel/file/File.h"

UserObjectList &UserObjectList::Instance() {
    static UserObjectList list;
    return list;
}

ListNode *UserObjectList::CreateNode(std::int32_t) { return nullptr; }

void UserObjectList::ClearAll() {
    word = 0;
    Clear();
}

void UserObjectList::SaveSection(File &stream) {
    stream.WriteI32(word);
    Save(stream);
}

void UserObjectList::RestoreSection(File &stream) {
    word = stream.ReadI32();
    Restore(stream);
}
