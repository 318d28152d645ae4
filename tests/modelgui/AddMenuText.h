#pragma once

#include "gui/menus/CreateMenuList.h"

#include <string>

// The entries as "label" or "group(child,child)", in menu order.
inline std::string DescribeAddMenu(const CreateMenuList &list) {
    std::string text;
    for (const auto &entry : list.Entries()) {
        if (!text.empty())
            text += ", ";
        text += entry->label.Text();
        if (entry->children)
            text += "(" + DescribeAddMenu(*entry->children) + ")";
    }
    return text;
}
