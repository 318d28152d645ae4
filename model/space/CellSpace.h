#pragma once

#include "kernel/core/Notifier.h"
#include "model/dimension/Dim3.h"
#include "model/space/CellGrid.h"

#include <cstdint>
#include <vector>

class Console;
class File;

// One listing of a body in a cell. After a restore and until ResolveIds it carries the body's saved
// list index and kind in place of the body.
template <class D> struct CellEntryOf {
    CellEntryOf *next;
    union {
        typename D::Body *body;
        struct {
            int32_t index;
            uint8_t kind;
        } saved;
    };
};

// What the cell space of a dimension does its own way: the bodies beside the balls that it lists,
// and the lists that a saved entry's kind names. Each dimension's instantiation defines it.
template <class D> struct CellSpaceSteps;

// The spatial index through which contacts are found: a regular grid of cells (cubes, or squares in
// the plane) over the bodies, each cell listing the bodies whose boxes touch it, most recent first.
// One class over the dimension: the grid is the dimension's (D::CellGrid), the entries, their lists,
// save and restore are common.
template <class D> class CellSpaceOf {
public:
    using Body = typename D::Body;
    using Vector = typename D::Vector;
    using Entry = CellEntryOf<D>;

    static CellSpaceOf &Instance();

    CellSpaceOf() = default;
    CellSpaceOf(const CellSpaceOf &) = delete;
    CellSpaceOf &operator=(const CellSpaceOf &) = delete;

    // Frees every entry and the lists; all fields 0.
    void Clear();
    // Lays the grid over the box of the bodies; the lists are emptied.
    void RebuildAuto();
    void RebuildWithin(const Vector &low, const Vector &high);
    // Rebuilds, lists every body again and lets it find its contacts; then fires the notifier.
    void RemapAll();
    void RemapAllWithin(const Vector &low, const Vector &high);
    // Re-lists a body that moved by the tolerance; rebuilds the grid when it left it.
    void OnObjectMoved(Body &body);
    // The first part of OnObjectMoved: the body listed where it is now, the grid rebuilt when it left it.
    void Relist(Body &body);
    void RemoveFromCell(int32_t cell, const Body *body);
    bool Holds(int32_t cell, const Body *body) const;
    // Whether each cell of the box from low to high (x fastest) lists the body, by one walk of
    // each list.
    void MarkHolding(const Body *body, const int32_t (&low)[3], const int32_t (&high)[3],
                     std::vector<uint8_t> &held) const requires(D::Axes == 3);
    // Changes with every entry added, removed or re-read: a copy of what the lists hold is stale
    // once it differs.
    uint64_t Revision() const { return revision_; }
    // Changes whenever entries are freed or given back for reuse, and is never 0: an entry read
    // earlier is still that entry only while the generation it was read in lasts.
    uint32_t Generation() const { return generation_; }
    // Changes each time every body is listed again (which also clears every ball's map shift).
    uint32_t RelistCount() const { return relistCount_; }
    // A new entry at the head of the cell's list.
    void AddEntry(int32_t cell, Body *body);

    void Save(File &stream) const;
    void Restore(File &stream);
    // The saved indices of the entries become bodies, by their kind's list.
    void ResolveIds();

    void PrintInfo(Console &console) const;
    void PrintEntries(Console &console) const;
    // The end points of every grid line, two per line.
    void DrawGrid(std::vector<Vector3D> &points) const requires(D::Axes == 3);

    const typename D::CellGrid &Grid() const { return grid_; }
    int32_t ListCount() const { return static_cast<int32_t>(lists_.size()); }
    Entry *List(int32_t cell) const { return lists_[cell]; }

    void Subscribe(Listener &listener, int32_t datum) { changed_.Subscribe(listener, datum); }
    void SubscribeSecond(Listener &listener, int32_t datum) { second_.Subscribe(listener, datum); }

private:
    // Entries come from the model heap in slabs and go back to a list of spares, so that re-mapping
    // moving balls does not search the heap's chunks, and an entry of 16 bytes does not carry a heap
    // header of 16; "new" and a restore give the slabs back.
    Entry *NewEntry(Entry *next);
    void AddSlab();
    void Recycle(Entry *entry);
    void FreeEntries();
    void Rebuild(const Vector &low, const Vector &high);
    void ListEveryBody();

    typename D::CellGrid grid_;
    std::vector<Entry *> lists_;
    Entry *spare_ = nullptr;
    std::vector<Entry *> slabs_;
    uint64_t revision_ = 0;
    uint32_t generation_ = 1;
    uint32_t relistCount_ = 0;
    Notifier changed_;
    // Accepts subscriptions; nothing fires it.
    Notifier second_;
};

using CellEntry = CellEntryOf<Dim3>;
using CellSpace = CellSpaceOf<Dim3>;
extern template class CellSpaceOf<Dim3>;

void SubscribeCells(Listener &listener, int32_t datum);
void SubscribeCellsSecond(Listener &listener, int32_t datum);
