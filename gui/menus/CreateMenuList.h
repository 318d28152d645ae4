#pragma once

#include "kernel/core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CreateMenuList;

// One entry of a view window's "~Add" menu: a plot kind to create (type id, and the flag handed back
// to its entry page), or a group (type id 0) with its own list.
struct CreateMenuEntry {
    String label;
    std::int32_t typeId = 0;
    std::int32_t flag = 0;
    std::unique_ptr<CreateMenuList> children;
};

class CreateMenuList {
public:
    // Nothing when an entry of this list has the label (String comparison).
    void Add(const String &label, std::int32_t typeId, std::int32_t flag);
    // Depth first: each entry, then its children.
    CreateMenuEntry *FindGroup(const String &label);
    // The group must exist; it gets its list on first use.
    void AddToGroup(const String &group, const String &label, std::int32_t typeId, std::int32_t flag);
    void Clear() { entries_.clear(); }

    const std::vector<std::unique_ptr<CreateMenuEntry>> &Entries() const { return entries_; }

private:
    std::vector<std::unique_ptr<CreateMenuEntry>> entries_;
};
