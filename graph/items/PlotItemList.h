#pragma once

#include "kernel/core/List.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>

class Command;
class Console;
class ModelView;
class PlotItem;

// "Plotitem %1 does not exist", the number printed unsigned.
class PINotExistExcept : public TVRExcept {
public:
    explicit PINotExistExcept(std::uint32_t number);
};

// The plot items of a view in drawing order, numbered 1, 2, 3 by position. Item numbers given by
// the user are compared unsigned, so a negative one names no item.
class PlotItemList : public ::List {
public:
    // The old wall item that files before revision 72 saved, and the wall item that replaces it.
    static constexpr std::int32_t OldWallType = 901;
    static constexpr std::int32_t WallType = 101;

    explicit PlotItemList(ModelView *view);

    ListNode *CreateNode(std::int32_t typeId) override;
    // A default item of the type for the view; null for a type no prototype has.
    virtual PlotItem *Factory(std::int32_t typeId);
    virtual std::uint8_t MaxDimension();
    virtual bool AnyCuttingPlane();

    ModelView *View() const { return view_; }
    PlotItem *First() const;
    PlotItem *NextOf(const PlotItem *item) const;
    PlotItem *FindByNumber(std::uint32_t number) const;

    void Add(PlotItem *item);
    // One item from the line through the prototypes, with its options: 0, 2 when nothing is left,
    // 3 when no prototype takes the word.
    int AddFromCommand(Command &command);
    void Modify(Command &command);
    void Remove(std::int32_t number);
    void Move(std::int32_t from, std::int32_t to);
    // Every item is told it goes, then destroyed.
    void Clear();
    void CopyFrom(PlotItemList &other);
    void CloseAll();
    void DrawAll();
    void List(Console &console);
    void PrintItem(Command &command, Console &console);
    // The list's restore, with the items numbered.
    void Restore(File &stream);

    // The two flags that drop the duplicate wall item of an old file, back to their start (for
    // tests: in the program the made flag is never cleared).
    static void ResetOldFileFlags();

private:
    PlotItem *Existing(std::int32_t number) const;
    void Renumber();
    void MarkRedrawNeeded();
    void Destroy(PlotItem *item);

    ModelView *view_;
    // Counts changes of the list's order or content, so a draw can tell it was changed under it.
    std::uint32_t revision_ = 0;
};
