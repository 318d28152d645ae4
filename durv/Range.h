#pragma once

#include "durv/RangeElement.h"

#include <memory>
#include <vector>

class Command;
class ListNode;

// The words after "range" on a command line: an ordered list of elements. An empty range accepts
// every object.
class Range {
public:
    // Reads the elements after the first word that abbreviates "range"; the command's own handler
    // then sees only the words before it. Trailing words no element takes raise the
    // unrecognised-parameter error.
    void Parse(Command &command);
    // The elements' verdict, "not" and "any" applied; a null object is accepted.
    bool Contains(const Vector3D &position, ListNode *object) const;

    int32_t Count() const { return static_cast<int32_t>(elements_.size()); }
    void Add(std::unique_ptr<RangeElement> element) { elements_.push_back(std::move(element)); }

private:
    std::vector<std::unique_ptr<RangeElement>> elements_;
};
