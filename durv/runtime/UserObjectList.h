#pragma once

#include "kernel/core/List.h"

#include <cstdint>

class File;

// The objects of user-registered classes that DURV pointers of kind 105 may point to. The program
// registers no user-object class, so the list stays empty; it still holds its place in the
// model's save section.
class UserObjectList : public List {
public:
    static UserObjectList &Instance();

    UserObjectList() : List("User Object List") {}
    // No prototype is registered: every saved type id is unknown.
    ListNode *CreateNode(std::int32_t typeId) override;

    // The word 0 and an empty list.
    void ClearAll();
    // The object at a 1-based index of the last restore; null when there is none.
    ListNode *Find(std::uint32_t index) { return At(index); }
    // The word, then the list.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);

    std::int32_t word = 0;
};
