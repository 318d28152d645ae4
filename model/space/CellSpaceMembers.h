/*
 * Keeps a linked list of bodies per grid cell and rebuilds, edits, saves, restores and prints
 * those lists. A remap first empties the lists and lays the grid, then lets the bodies map
 * themselves and look for contacts, since cell numbers mean nothing until the grid is laid.
 * Entries circulate between the lists and one chain of spares cut from slabs, and the revision and
 * generation counters record that traffic for callers holding copies. Restore leaves saved indices
 * where the body pointers belong, so ResolveIds has to run before the lists are searched, printed
 * or saved.
 */
#pragma once

// The members of the cell space over the dimension, for the file of each dimension that instantiates
// it (model/space/CellSpace.cpp, model2d/space/CellSpace.cpp) with its CellSpaceSteps.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/module/VectorFile.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <iomanip>

namespace cellspace {

inline const ModelErrorMessage GridNotSavable("Cell space grid out of range: model not saved");
inline const ModelErrorMessage CorruptData("Corrupt data structure");
inline const ModelGeneralMessage CellInformation(" Cell information ...");
inline const ModelGeneralMessage CellWidth("        width = ");
inline const ModelGeneralMessage CellLowLimits("   low limits = ");
inline const ModelGeneralMessage CellHighLimits("  high limits = ");
inline const ModelGeneralMessage CellNumCells("    num_cells = ");
inline const ModelGeneralMessage CellSize("    cell-size = ");
inline const ModelGeneralMessage CellActual(" actual cells = ");
inline const ModelGeneralMessage CellTotal("  total cells = ");
inline const ModelGeneralMessage CellEntries("  Cell entries ...");

constexpr int EntryLineWidth = 78;
constexpr int EntryIdWidth = 6;
constexpr int EntryIndent = 13;

inline void ReadGridCount(File &stream, int32_t &count) {
    count = stream.ReadI32();
    if (count < 0)
        throw File::ReadExcept(stream);
}

// The cells of the grid: nx ny (nz); 64 bits, whatever the counts.
template <class Grid> int64_t GridCells(const Grid &grid) {
    // The first factor is widened before the multiplication: 65536 by 65536 cells make 4294967296,
    // which 32 bits cannot hold.
    int64_t cells = static_cast<int64_t>(grid.nx) * grid.ny;
    if constexpr (requires { grid.nz; })
        cells *= grid.nz;
    return cells;
}

// The lists are indexed by cell: a grid of more cells than lists cannot be read back. Once nx * ny is
// within the count, times nz fits 64 bits.
template <class Grid> bool GridFitsLists(const Grid &grid, int32_t listCount) {
    // Negative counts are refused before any product is formed, because two of them would multiply
    // to a plausible positive number: -2 by -3 gives 6.
    if (grid.cellCount < 0 || listCount < 0 || grid.nx < 0 || grid.ny < 0)
        return false;
    if constexpr (requires { grid.nz; })
        if (grid.nz < 0)
            return false;
    const int64_t plane = static_cast<int64_t>(grid.nx) * grid.ny;
    // The && keeps GridCells from running when the plane alone is too large, as three 31-bit
    // counts multiplied could overflow 64 bits. A grid of 10 by 10 by 10 needs at least 1000
    // lists; an all-zero grid passes with no lists.
    return plane <= listCount && GridCells(grid) <= listCount && grid.cellCount <= listCount;
}

} // namespace cellspace

template <class D> CellSpaceOf<D> &CellSpaceOf<D>::Instance() {
    static CellSpaceOf space;
    return space;
}

// Takes the head of the spares, whose own link must be read before next overwrites it. The entry
// is not yet in a list: the caller links it and fills in the body or the saved index.
template <class D> CellEntryOf<D> *CellSpaceOf<D>::NewEntry(Entry *next) {
    ++revision_;
    if (spare_ == nullptr)
        AddSlab();
    Entry *entry = spare_;
    spare_ = entry->next;
    entry->next = next;
    entry->body = nullptr;
    return entry;
}

// A slab's entries join the spares first to last.
template <class D> void CellSpaceOf<D>::AddSlab() {
    constexpr std::size_t SlabEntries = 256;
    // The memory is raw and only the links are set here; NewEntry sets the body when it hands an
    // entry out.
    auto *slab = static_cast<Entry *>(ModelAlloc(SlabEntries * sizeof(Entry)));
    slabs_.push_back(slab);
    // Pushing from index 255 down to 0 leaves slab[0] at the head, so a fresh slab is handed out
    // in ascending address order.
    for (std::size_t i = SlabEntries; i-- > 0;) {
        slab[i].next = spare_;
        spare_ = &slab[i];
    }
}

// Overwrites the entry's next, so the caller must have unlinked the entry or read its successor
// beforehand.
template <class D> void CellSpaceOf<D>::Recycle(Entry *entry) {
    ++revision_;
    if (++generation_ == 0)
        generation_ = 1;
    entry->next = spare_;
    spare_ = entry;
}

// Empties the lists but keeps their number and the slabs, so a rebuild reuses both without
// allocating.
template <class D> void CellSpaceOf<D>::FreeEntries() {
    for (Entry *&head : lists_) {
        while (head != nullptr) {
            Entry *next = head->next;
            Recycle(head);
            head = next;
        }
    }
}

template <class D> void CellSpaceOf<D>::Clear() {
    // Must precede the freeing of the slabs, since recycling writes into the entries. It also
    // advances the counters for the entries it drops; the counters are not reset here, so values
    // noted earlier do not come round again.
    FreeEntries();
    spare_ = nullptr;
    for (Entry *slab : slabs_)
        ModelFree(slab);
    slabs_.clear();
    slabs_.shrink_to_fit();
    lists_.clear();
    lists_.shrink_to_fit();
    grid_ = typename D::CellGrid();
}

// The lists are emptied (allocated once, sized by the expected ball count); the grid is laid over the
// box, widened by the boxes of the walls listed in the cell space.
template <class D> void CellSpaceOf<D>::Rebuild(const Vector &low, const Vector &high) {
    ++revision_;
    // The number of lists is fixed until Clear: a later change of maxBalls does not resize them,
    // and after a restore the count read from the file stays in use.
    if (lists_.empty())
        lists_.assign(CellListCount(ModelState::Instance().maxBalls), nullptr);
    else
        FreeEntries();
    // Copies, because WidenByWalls enlarges the box in place.
    Vector boxLow = low;
    Vector boxHigh = high;
    CellSpaceSteps<D>::WidenByWalls(boxLow, boxHigh);
    LayOutGrid(boxLow, boxHigh, ModelState::Instance().tolerance, ListCount(), grid_);
}

template <class D> void CellSpaceOf<D>::RebuildAuto() {
    Vector low;
    Vector high;
    BallsExtent<D>(low, high);
    Rebuild(low, high);
}

template <class D> void CellSpaceOf<D>::RebuildWithin(const Vector &low, const Vector &high) {
    Rebuild(low, high);
}

// Expects emptied lists, or bodies would be listed twice. Mapping and detection alternate, so a
// body looks for contacts when it and the bodies before it have been mapped, but not those after
// it. Subscribers are told last, once the walls are in too.
template <class D> void CellSpaceOf<D>::ListEveryBody() {
    using Balls = typename D::BallList;
    ++relistCount_;
    for (typename D::Ball *ball = Balls::Instance().First(); ball != nullptr; ball = Balls::Next(ball)) {
        ball->MapToCells();
        ball->DetectContacts();
    }
    CellSpaceSteps<D>::ListWalls();
    changed_.Fire(0, nullptr);
}

template <class D> void CellSpaceOf<D>::RemapAll() {
    RebuildAuto();
    ListEveryBody();
}

template <class D> void CellSpaceOf<D>::RemapAllWithin(const Vector &low, const Vector &high) {
    RebuildWithin(low, high);
    ListEveryBody();
}

template <class D> void CellSpaceOf<D>::OnObjectMoved(Body &body) {
    Relist(body);
    body.DetectContacts();
}

template <class D> void CellSpaceOf<D>::Relist(Body &body) {
    body.UnmapFromCells();
    // A true result means the body did not fit the grid. RemapAll then empties every list and
    // starts afresh, so cells the body may already have entered do not keep a second entry.
    if (body.MapToCells())
        RemapAll();
}

// Takes out the first entry of the body and leaves the list alone if there is none. The cell is
// not range-checked, so it must lie within 0 to ListCount() - 1. Walking by the address of the
// link lets the head be removed like any other entry.
template <class D> void CellSpaceOf<D>::RemoveFromCell(int32_t cell, const Body *body) {
    for (Entry **link = &lists_[cell]; *link != nullptr; link = &(*link)->next) {
        if ((*link)->body == body) {
            Entry *entry = *link;
            *link = entry->next;
            Recycle(entry);
            return;
        }
    }
}

template <class D> bool CellSpaceOf<D>::Holds(int32_t cell, const Body *body) const {
    for (const Entry *entry = lists_[cell]; entry != nullptr; entry = entry->next)
        if (entry->body == body)
            return true;
    return false;
}

// Both corners are inclusive, and a low above its high gives an empty result. With nx = 10 and ny
// = 5, cell (3, 2, 1) is list 3 + 10 * (2 + 5 * 1) = 73.
template <class D>
void CellSpaceOf<D>::MarkHolding(const Body *body, const int32_t (&low)[3], const int32_t (&high)[3],
                                 std::vector<uint8_t> &held) const requires(D::Axes == 3) {
    held.clear();
    for (int32_t k = low[2]; k <= high[2]; ++k)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            for (int32_t i = low[0]; i <= high[0]; ++i)
                held.push_back(Holds(i + grid_.nx * (j + grid_.ny * k), body) ? 1 : 0);
}

// Does not look for an existing entry: a body added twice to a cell stays listed after one
// RemoveFromCell.
template <class D> void CellSpaceOf<D>::AddEntry(int32_t cell, Body *body) {
    Entry *entry = NewEntry(lists_[cell]);
    entry->body = body;
    lists_[cell] = entry;
}

template <class D> void CellSpaceOf<D>::Save(File &stream) const {
    // Checked in the counting pass, before the file is opened.
    if (!cellspace::GridFitsLists(grid_, ListCount()))
        throw TVRExcept(cellspace::GridNotSavable.Text());
    stream.WriteI32(grid_.cellCount);
    WriteVector(stream, grid_.low);
    WriteVector(stream, grid_.high);
    WriteVector(stream, grid_.extent);
    stream.WriteF64(grid_.cellSize);
    stream.WriteI32(ListCount());
    stream.WriteI32(grid_.nx);
    stream.WriteI32(grid_.ny);
    if constexpr (D::Axes == 3)
        stream.WriteI32(grid_.nz);
    // An entry takes six bytes (marker 1, index, kind) and a list ends with a 0, so a cell of two
    // bodies takes 13. Restore reads the same order, and changing one side means changing the
    // other.
    for (const Entry *head : lists_) {
        for (const Entry *entry = head; entry != nullptr; entry = entry->next) {
            stream.WriteU8(1);
            stream.WriteI32(entry->body->Index());
            stream.WriteU8(entry->body->Kind());
        }
        stream.WriteU8(0);
    }
}

template <class D> void CellSpaceOf<D>::Restore(File &stream) {
    Clear();
    // The header is read into a local grid and checked first, so a bad one leaves the space
    // cleared rather than half filled.
    typename D::CellGrid grid;
    cellspace::ReadGridCount(stream, grid.cellCount);
    ReadValue(stream, grid.low);
    ReadValue(stream, grid.high);
    ReadValue(stream, grid.extent);
    grid.cellSize = stream.ReadF64();
    int32_t listCount = 0;
    cellspace::ReadGridCount(stream, listCount);
    cellspace::ReadGridCount(stream, grid.nx);
    cellspace::ReadGridCount(stream, grid.ny);
    if constexpr (D::Axes == 3)
        cellspace::ReadGridCount(stream, grid.nz);
    // Each list takes at least its end byte in the file.
    if (!cellspace::GridFitsLists(grid, listCount))
        throw File::ReadExcept(stream);
    // Comes before the assign, so the count is checked before it sizes an allocation.
    stream.CheckCount(listCount, 1);
    lists_.assign(listCount, nullptr);
    grid_ = grid;
    for (Entry *&head : lists_) {
        // Appending at the tail keeps the saved order, which AddEntry would reverse.
        Entry **tail = &head;
        while (stream.ReadU8() == 1) {
            Entry *entry = NewEntry(nullptr);
            entry->saved.index = stream.ReadI32();
            entry->saved.kind = stream.ReadU8();
            *tail = entry;
            tail = &entry->next;
        }
    }
}

// May run once per restore: the pointer stored in an entry overwrites its saved index and kind,
// and a second pass would read pointer bytes as an index.
template <class D> void CellSpaceOf<D>::ResolveIds() {
    ++revision_;
    // A body leaves the cells by walking the grid's cells and taking its first entry in each: an entry
    // beyond the grid or a second one in a cell would outlive the body.
    const int64_t gridCells = std::min<int64_t>(grid_.cellCount, cellspace::GridCells(grid_));
    std::vector<const Body *> listed;
    for (int32_t cell = 0; cell < ListCount(); ++cell) {
        listed.clear();
        for (Entry **link = &lists_[cell]; *link != nullptr;) {
            Entry *entry = *link;
            // Copied out because the kind shares storage with the body pointer assigned below, yet
            // is still needed after that.
            const uint8_t kind = entry->saved.kind;
            Body *body = CellSpaceSteps<D>::SavedBody(entry->saved.index, kind);
            if (body == nullptr) {
                // An index the list does not hold (counted as a miss by the list): the entry goes.
                *link = entry->next;
                Recycle(entry);
                // The link is not advanced, as it already holds the following entry.
                continue;
            }
            // Reached only by entries that resolved: a missing index beyond the grid is dropped
            // quietly, while a real body there fails the restore.
            if (cell >= gridCells)
                throw TVRExcept(cellspace::CorruptData.Text());
            entry->body = body;
            if (kind == BallKind)
                static_cast<typename D::Ball *>(body)->ListedIn(cell);
            listed.push_back(body);
            link = &entry->next;
        }
        // Sorting brings repeats together, so A, B, A becomes A, A, B and is caught; the cell's
        // own list keeps its order.
        std::sort(listed.begin(), listed.end());
        if (std::adjacent_find(listed.begin(), listed.end()) != listed.end())
            throw TVRExcept(cellspace::CorruptData.Text());
    }
}

template <class D> void CellSpaceOf<D>::PrintInfo(Console &console) const {
    using namespace cellspace;
    PaginationScope scope(console);
    console.SetPageHeader(String());
    // Scientific format and precision persist on the stream and are put back at the end; a width
    // lasts for one field and needs no restoring.
    const std::ios::fmtflags flags = console.flags();
    const std::streamsize precision = console.precision();
    console << CellInformation << "\n" << std::scientific << std::setprecision(2);
    const auto line = [&console](const Message &label, const Vector &v) {
        console << label << std::setw(10);
        if constexpr (D::Axes == 3)
            WriteVec3(console, v) << "\n";
        else
            WriteVec2(console, v) << "\n";
    };
    line(CellWidth, grid_.extent);
    line(CellLowLimits, grid_.low);
    line(CellHighLimits, grid_.high);
    console << CellNumCells << "(" << std::setw(10) << grid_.nx << "," << std::setw(10) << grid_.ny;
    if constexpr (D::Axes == 3)
        console << "," << std::setw(10) << grid_.nz;
    console << ")\n";
    console << CellSize << std::setw(10) << grid_.cellSize << "\n";
    console << CellActual << std::setw(10) << grid_.cellCount << "\n";
    console << CellTotal << std::setw(10) << ListCount() << "\n";
    console.flags(flags);
    console.precision(precision);
}

template <class D> void CellSpaceOf<D>::PrintEntries(Console &console) const {
    using namespace cellspace;
    PaginationScope scope(console);
    console.SetPageHeader(String());
    console << CellEntries << "\n";
    for (int32_t cell = 0; cell < ListCount(); ++cell) {
        if (lists_[cell] == nullptr)
            continue;
        console << " cell " << std::setw(5) << cell << " -";
        int column = EntryIndent;
        for (const Entry *entry = lists_[cell]; entry != nullptr; entry = entry->next) {
            // Ids start at column 13 and take 6 each, so ten fit: the tenth ends at 73, and an
            // eleventh would reach 79, past 78.
            if (column + EntryIdWidth > EntryLineWidth) {
                console << "\n" << std::string(EntryIndent, ' ');
                column = EntryIndent;
            }
            console << std::setw(EntryIdWidth) << entry->body->id;
            column += EntryIdWidth;
        }
        console << "\n";
    }
}

// Appends to the points without clearing them, in three families of lines parallel to z, y and x.
// The loops include the upper count because n cells have n + 1 boundaries: 2 by 3 cells give 12
// lines along z, or 24 points.
template <class D> void CellSpaceOf<D>::DrawGrid(std::vector<Vector3D> &points) const requires(D::Axes == 3) {
    // Compiled for space only, also where an explicit instantiation of the plane's class reaches it.
    if constexpr (D::Axes == 3) {
        const Vector3D &low = grid_.low;
        const Vector3D &high = grid_.high;
        const double s = grid_.cellSize;
        for (int32_t i = 0; i <= grid_.nx; ++i) {
            for (int32_t j = 0; j <= grid_.ny; ++j) {
                points.emplace_back(low.x + i * s, low.y + j * s, low.z);
                points.emplace_back(low.x + i * s, low.y + j * s, high.z);
            }
        }
        for (int32_t i = 0; i <= grid_.nx; ++i) {
            for (int32_t k = 0; k <= grid_.nz; ++k) {
                points.emplace_back(low.x + i * s, low.y, low.z + k * s);
                points.emplace_back(low.x + i * s, high.y, low.z + k * s);
            }
        }
        for (int32_t k = 0; k <= grid_.nz; ++k) {
            for (int32_t j = 0; j <= grid_.ny; ++j) {
                points.emplace_back(low.x, low.y + j * s, low.z + k * s);
                points.emplace_back(high.x, low.y + j * s, low.z + k * s);
            }
        }
    }
}
