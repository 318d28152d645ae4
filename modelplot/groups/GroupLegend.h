#pragma once

#include "kernel/core/String.h"

#include <cstdint>
#include <vector>

class BallGroup;
class CaptionWindow;
class Command;
class Console;
class File;
class PlotItem;

// What the group items of both programs share: the level a ball's group is taken at (1: the ball's
// own group; beyond the top, the topmost owner) and the groups met while drawing, in order, each
// standing for the item's colour of its place; a ball without a group is the entry "None".
class GroupLegend {
public:
    // "level" with a number: 0 is taken as 1, a negative one as a very high level. False, with
    // nothing read, for another word.
    bool Parse(Command &command, int *position);
    void SetLevel(std::uint32_t level) { level_ = level == 0 ? 1 : level; }
    std::uint32_t Level() const { return level_; }
    void List(Console &console) const;
    void Save(File &stream) const;
    void Restore(File &stream);

    // Forgets the groups met: a new drawing starts.
    void Clear() { groups_.clear(); }
    // The group at the level above a ball's own; null without one.
    BallGroup *At(BallGroup *own) const;
    // The group's place, appended when it is new; null stands for no group.
    std::int32_t Index(BallGroup *group);
    // The place of a group a client names at the level: an empty or unknown name is no group.
    std::int32_t IndexOfName(const String &name);
    // The level's line above level 1, then an entry for each group in the item's colour of its place.
    void Draw(CaptionWindow *caption, PlotItem &item) const;

private:
    std::uint32_t level_ = 1;
    std::vector<BallGroup *> groups_;
};
