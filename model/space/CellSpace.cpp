#include "model/space/CellSpace.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/walls/OldWall.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

#include <algorithm>
#include <iomanip>

namespace {

const ModelErrorMessage UnknownCellObject("Not specified Type of General Object in cell space");
const ModelErrorMessage GridNotSavable("Cell space grid out of range: model not saved");
const ModelErrorMessage CorruptData("Corrupt data structure");
const ModelGeneralMessage CellInformation(" Cell information ...");
const ModelGeneralMessage CellWidth("        width = ");
const ModelGeneralMessage CellLowLimits("   low limits = ");
const ModelGeneralMessage CellHighLimits("  high limits = ");
const ModelGeneralMessage CellNumCells("    num_cells = ");
const ModelGeneralMessage CellSize("    cell-size = ");
const ModelGeneralMessage CellActual(" actual cells = ");
const ModelGeneralMessage CellTotal("  total cells = ");
const ModelGeneralMessage CellEntries("  Cell entries ...");

constexpr int EntryLineWidth = 78;
constexpr int EntryIdWidth = 6;
constexpr int EntryIndent = 13;

// The body of a restored entry, by its kind's list; null when the index is out of range.
Body *SavedBody(const CellEntry &entry) {
    const int32_t index = entry.saved.index;
    switch (entry.saved.kind) {
    case BallKind:
        return static_cast<Ball *>(BallList::Instance().At(index));
    case WallKind:
        return RestoredFileBuild() <= 154 ? OldWallAt(index) : WallAt(index);
    case OldWallKind:
        return OldWallAt(index);
    case FlatWallKind:
        return WallAt(index);
    default:
        throw TVRExcept(UnknownCellObject.Text());
    }
}

void ReadGridCount(File &stream, int32_t &count) {
    count = stream.ReadI32();
    if (count < 0)
        throw File::ReadExcept(stream);
}

// The lists are indexed by cell: a grid of more cells than lists cannot be read back. Once nx * ny is
// within the count, times nz fits 64 bits.
bool GridFitsLists(const CellGrid &grid, int32_t listCount) {
    if (grid.cellCount < 0 || listCount < 0 || grid.nx < 0 || grid.ny < 0 || grid.nz < 0)
        return false;
    const int64_t plane = static_cast<int64_t>(grid.nx) * grid.ny;
    return plane <= listCount && plane * grid.nz <= listCount && grid.cellCount <= listCount;
}

} // namespace

CellSpace &CellSpace::Instance() {
    static CellSpace space;
    return space;
}

CellEntry *CellSpace::NewEntry(CellEntry *next) {
    ++revision_;
    if (spare_ == nullptr)
        AddSlab();
    CellEntry *entry = spare_;
    spare_ = entry->next;
    entry->next = next;
    entry->body = nullptr;
    return entry;
}

// A slab's entries join the spares first to last.
void CellSpace::AddSlab() {
    constexpr std::size_t SlabEntries = 256;
    auto *slab = static_cast<CellEntry *>(ModelAlloc(SlabEntries * sizeof(CellEntry)));
    slabs_.push_back(slab);
    for (std::size_t i = SlabEntries; i-- > 0;) {
        slab[i].next = spare_;
        spare_ = &slab[i];
    }
}

void CellSpace::Recycle(CellEntry *entry) {
    ++revision_;
    if (++generation_ == 0)
        generation_ = 1;
    entry->next = spare_;
    spare_ = entry;
}

void CellSpace::FreeEntries() {
    for (CellEntry *&head : lists_) {
        while (head != nullptr) {
            CellEntry *next = head->next;
            Recycle(head);
            head = next;
        }
    }
}

void CellSpace::Clear() {
    FreeEntries();
    spare_ = nullptr;
    for (CellEntry *slab : slabs_)
        ModelFree(slab);
    slabs_.clear();
    slabs_.shrink_to_fit();
    lists_.clear();
    lists_.shrink_to_fit();
    grid_ = CellGrid();
}

// The lists are emptied (allocated once, sized by the expected ball count); the grid is laid over the
// box, widened by the boxes of the walls listed in the cell space.
void CellSpace::Rebuild(const Vector3D &low, const Vector3D &high) {
    ++revision_;
    if (lists_.empty())
        lists_.assign(CellListCount(ModelState::Instance().maxBalls), nullptr);
    else
        FreeEntries();
    Vector3D oldLow;
    Vector3D oldHigh;
    OldWallsExtent(oldLow, oldHigh);
    Vector3D wallLow;
    Vector3D wallHigh;
    WallsExtent(wallLow, wallHigh);
    LayOutGrid(Vector3D::Min(Vector3D::Min(low, oldLow), wallLow),
               Vector3D::Max(Vector3D::Max(high, oldHigh), wallHigh), ModelState::Instance().tolerance,
               ListCount(), grid_);
}

void CellSpace::RebuildAuto() {
    Vector3D low;
    Vector3D high;
    BallsExtent<Dim3>(low, high);
    Rebuild(low, high);
}

void CellSpace::RebuildWithin(const Vector3D &low, const Vector3D &high) { Rebuild(low, high); }

void CellSpace::ListEveryBody() {
    ++relistCount_;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        ball->MapToCells();
        ball->DetectContacts();
    }
    for (OldWall *wall = OldWallList::Instance().First(); wall != nullptr; wall = OldWallList::Next(wall)) {
        wall->MapToCells();
        wall->DetectContacts();
    }
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
        wall->MapToCells();
        wall->DetectContacts();
    }
    changed_.Fire(0, nullptr);
}

void CellSpace::RemapAll() {
    RebuildAuto();
    ListEveryBody();
}

void CellSpace::RemapAllWithin(const Vector3D &low, const Vector3D &high) {
    RebuildWithin(low, high);
    ListEveryBody();
}

void CellSpace::OnObjectMoved(Body &body) {
    Relist(body);
    body.DetectContacts();
}

void CellSpace::Relist(Body &body) {
    body.UnmapFromCells();
    if (body.MapToCells())
        RemapAll();
}

void CellSpace::RemoveFromCell(int32_t cell, const Body *body) {
    for (CellEntry **link = &lists_[cell]; *link != nullptr; link = &(*link)->next) {
        if ((*link)->body == body) {
            CellEntry *entry = *link;
            *link = entry->next;
            Recycle(entry);
            return;
        }
    }
}

bool CellSpace::Holds(int32_t cell, const Body *body) const {
    for (const CellEntry *entry = lists_[cell]; entry != nullptr; entry = entry->next)
        if (entry->body == body)
            return true;
    return false;
}

void CellSpace::MarkHolding(const Body *body, const int32_t (&low)[3], const int32_t (&high)[3],
                            std::vector<uint8_t> &held) const {
    held.clear();
    for (int32_t k = low[2]; k <= high[2]; ++k)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            for (int32_t i = low[0]; i <= high[0]; ++i)
                held.push_back(Holds(i + grid_.nx * (j + grid_.ny * k), body) ? 1 : 0);
}

void CellSpace::AddEntry(int32_t cell, Body *body) {
    CellEntry *entry = NewEntry(lists_[cell]);
    entry->body = body;
    lists_[cell] = entry;
}

void CellSpace::Save(File &stream) const {
    // Checked in the counting pass, before the file is opened.
    if (!GridFitsLists(grid_, ListCount()))
        throw TVRExcept(GridNotSavable.Text());
    stream.WriteI32(grid_.cellCount);
    WriteVector(stream, grid_.low);
    WriteVector(stream, grid_.high);
    WriteVector(stream, grid_.extent);
    stream.WriteF64(grid_.cellSize);
    stream.WriteI32(ListCount());
    stream.WriteI32(grid_.nx);
    stream.WriteI32(grid_.ny);
    stream.WriteI32(grid_.nz);
    for (const CellEntry *head : lists_) {
        for (const CellEntry *entry = head; entry != nullptr; entry = entry->next) {
            stream.WriteU8(1);
            stream.WriteI32(entry->body->Index());
            stream.WriteU8(entry->body->Kind());
        }
        stream.WriteU8(0);
    }
}

void CellSpace::Restore(File &stream) {
    Clear();
    CellGrid grid;
    ReadGridCount(stream, grid.cellCount);
    grid.low = ReadVector(stream);
    grid.high = ReadVector(stream);
    grid.extent = ReadVector(stream);
    grid.cellSize = stream.ReadF64();
    int32_t listCount = 0;
    ReadGridCount(stream, listCount);
    ReadGridCount(stream, grid.nx);
    ReadGridCount(stream, grid.ny);
    ReadGridCount(stream, grid.nz);
    // Each list takes at least its end byte in the file.
    if (!GridFitsLists(grid, listCount))
        throw File::ReadExcept(stream);
    stream.CheckCount(listCount, 1);
    lists_.assign(listCount, nullptr);
    grid_ = grid;
    for (CellEntry *&head : lists_) {
        CellEntry **tail = &head;
        while (stream.ReadU8() == 1) {
            CellEntry *entry = NewEntry(nullptr);
            entry->saved.index = stream.ReadI32();
            entry->saved.kind = stream.ReadU8();
            *tail = entry;
            tail = &entry->next;
        }
    }
}

void CellSpace::ResolveIds() {
    ++revision_;
    // A body leaves the cells by walking the grid's cells and taking its first entry in each: an entry
    // beyond the grid or a second one in a cell would outlive the body.
    const int64_t gridCells =
        std::min<int64_t>(grid_.cellCount, static_cast<int64_t>(grid_.nx) * grid_.ny * grid_.nz);
    std::vector<const Body *> listed;
    for (int32_t cell = 0; cell < ListCount(); ++cell) {
        listed.clear();
        for (CellEntry **link = &lists_[cell]; *link != nullptr;) {
            CellEntry *entry = *link;
            const uint8_t kind = entry->saved.kind;
            Body *body = SavedBody(*entry);
            if (body == nullptr) {
                // An index the list does not hold (counted as a miss by the list): the entry goes.
                *link = entry->next;
                Recycle(entry);
                continue;
            }
            if (cell >= gridCells)
                throw TVRExcept(CorruptData.Text());
            entry->body = body;
            if (kind == BallKind)
                static_cast<Ball *>(body)->ListedIn(cell);
            listed.push_back(body);
            link = &entry->next;
        }
        std::sort(listed.begin(), listed.end());
        if (std::adjacent_find(listed.begin(), listed.end()) != listed.end())
            throw TVRExcept(CorruptData.Text());
    }
}

void CellSpace::PrintInfo(Console &console) const {
    PaginationScope scope(console);
    console.SetPageHeader(String());
    const std::ios::fmtflags flags = console.flags();
    const std::streamsize precision = console.precision();
    console << CellInformation << "\n" << std::scientific << std::setprecision(2);
    const auto line = [&console](const Message &label, const Vector3D &v) {
        console << label << std::setw(10);
        WriteVec3(console, v) << "\n";
    };
    line(CellWidth, grid_.extent);
    line(CellLowLimits, grid_.low);
    line(CellHighLimits, grid_.high);
    console << CellNumCells << "(" << std::setw(10) << grid_.nx << "," << std::setw(10) << grid_.ny << ","
            << std::setw(10) << grid_.nz << ")\n";
    console << CellSize << std::setw(10) << grid_.cellSize << "\n";
    console << CellActual << std::setw(10) << grid_.cellCount << "\n";
    console << CellTotal << std::setw(10) << ListCount() << "\n";
    console.flags(flags);
    console.precision(precision);
}

void CellSpace::PrintEntries(Console &console) const {
    PaginationScope scope(console);
    console.SetPageHeader(String());
    console << CellEntries << "\n";
    for (int32_t cell = 0; cell < ListCount(); ++cell) {
        if (lists_[cell] == nullptr)
            continue;
        console << " cell " << std::setw(5) << cell << " -";
        int column = EntryIndent;
        for (const CellEntry *entry = lists_[cell]; entry != nullptr; entry = entry->next) {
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

void CellSpace::DrawGrid(std::vector<Vector3D> &points) const {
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

void SubscribeCells(Listener &listener, int32_t datum) { CellSpace::Instance().Subscribe(listener, datum); }

void SubscribeCellsSecond(Listener &listener, int32_t datum) {
    CellSpace::Instance().SubscribeSecond(listener, datum);
}
