/*
 * Builds a tree of menu entries in which labels serve as the keys. Duplicates are refused within
 * one list only, so the same label may appear at different levels, and a group search then takes
 * the first match in depth-first order.
 */
#include "gui/menus/CreateMenuList.h"

#include "kernel/core/TVRExcept.h"

void CreateMenuList::Add(const String &label, std::int32_t typeId, std::int32_t flag) {
    for (const auto &entry : entries_)
        if (entry->label.Compare(label) == 0)
            return;
    auto entry = std::make_unique<CreateMenuEntry>();
    entry->label = label;
    entry->typeId = typeId;
    entry->flag = flag;
    entries_.push_back(std::move(entry));
}

CreateMenuEntry *CreateMenuList::FindGroup(const String &label) {
    for (const auto &entry : entries_) {
        if (entry->label.Compare(label) == 0)
            return entry.get();
        if (entry->children)
            if (CreateMenuEntry *found = entry->children->FindGroup(label))
                return found;
    }
    return nullptr;
}

// A missing group throws before anything is changed. A label already in the group is dropped
// silently by Add.
void CreateMenuList::AddToGroup(const String &group, const String &label, std::int32_t typeId,
                                std::int32_t flag) {
    CreateMenuEntry *found = FindGroup(group);
    if (!found)
        throw TVRExcept(String("Menu group ") + group + " not found");
    if (!found->children)
        found->children = std::make_unique<CreateMenuList>();
    found->children->Add(label, typeId, flag);
}
