#pragma once

#include "durv/ranges/RangeElement.h"
#include "kernel/core/String.h"

#include <memory>
#include <ostream>
#include <vector>

class Command;
class File;
class ListItem;
class RangeFieldReader;
class RangeFieldWriter;

// The words after "range" on a command line: an ordered list of elements with an optional name. An
// empty range accepts every object; a named one is stored among the named ranges.
class Range {
public:
    Range() = default;
    Range(const Range &other) { *this = other; }
    // A copy of every element of the other range, and its name.
    Range &operator=(const Range &other);

    // Reads the elements after the first word that abbreviates "range"; the command's own handler
    // then sees only the words before it. "name" stores the range as a named range. Trailing words
    // no element takes raise the unrecognised-parameter error, and no named range is stored.
    void Parse(Command &command);
    // For a command that takes no range: a line that holds "range" raises the unrecognised-parameter
    // error at that word rather than have its range ignored.
    static void Refuse(Command &command);
    // The elements' verdict, "not" and "any" applied; a null object is accepted.
    bool Contains(const Vector3D &position, ListItem *object) const;

    const String &Name() const { return name_; }
    void SetName(const String &name) { name_ = name; }
    int32_t Count() const { return static_cast<int32_t>(elements_.size()); }
    // Null outside 0..Count-1.
    RangeElement *ElementAt(int32_t i) const;
    void Add(std::unique_ptr<RangeElement> element) { elements_.push_back(std::move(element)); }
    void RemoveAt(int32_t i);
    // True when no named-range element refers to this range's name, directly or through the ranges
    // it refers to.
    bool NoSelfReference() const;
    // Every element's listing, indented by 2.
    void Print(std::ostream &out) const;

    // The name, then the elements: their count and, per element, its type id and fields.
    void Save(File &stream) const;
    void Restore(File &stream);
    void Relink();
    // The same over the process channel, with names in place of list indices.
    void Send(int32_t process) const;
    void Receive(int32_t process);

private:
    void Write(RangeFieldWriter &out) const;
    void Read(RangeFieldReader &in);
    bool RefersTo(const String &name, int depth) const;

    std::vector<std::unique_ptr<RangeElement>> elements_;
    String name_;
};
