/*
 * Plots tables held in a shared table list as series of one chart. Entries keep signed table ids
 * instead of pointers, and the tables are looked up at each use, so a table that has gone shows up
 * as an exception there. Drawing and listing resolve all tables first and then index that vector
 * in step with the entries, which must not change in between. Each entry also listens to its
 * table, so that a change there marks the view changed. Restored entries listen only after Relink,
 * which needs the tables to be present.
 */
#include "graph/charts/TablePlotItem.h"

#include "durv/tables/Table.h"
#include "durv/tables/Table2List.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwTable("table", ViewCategory);
const Keyword KwNew("new", ViewCategory);
const Keyword KwLine("line", ViewCategory);
const Keyword KwMark("mark", ViewCategory);
const Keyword KwBoth("both", ViewCategory);
const Keyword KwBegin("begin", ViewCategory);
const Keyword KwEnd("end", ViewCategory);

const GeneralMessage TableName("Table");
const GeneralMessage TablesLabel("      Tables : ");
const GeneralMessage DefaultText("default");

// The values follow the order of the word list in Parse, counted from 1; a keyword added to one
// must be added to the other at the same place.
enum EntryKeyword { KeyNew = 1, KeyLine, KeyMark, KeyBoth, KeyBegin, KeyEnd };

// An entry's record: i32 id, byte style, i32 begin, i32 end.
constexpr std::uint32_t SavedEntryBytes = 13;

// The table of the absolute value of the id.
Table &FindTable(const Table2List &tables, std::int32_t id) {
    // The smallest 32-bit integer has no positive counterpart, so negating it would overflow; it
    // is reported as not found instead.
    if (id == std::numeric_limits<std::int32_t>::min())
        throw Table2List::TableNotFoundExcept(id);
    return tables.Find(id < 0 ? -id : id);
}

// The number of the last point plotted: the end, or the last point of the table when it has fewer.
std::uint32_t LastPlotted(std::int32_t end, const Table &table) {
    // The cast turns a negative end into a huge number, so the table's count wins: with 50 points,
    // end -1 gives 50, end 20 gives 20 and end 0 gives 0, which plots nothing.
    return std::min(std::uint32_t(end), std::uint32_t(table.Count()));
}

// The first point plotted, counted from 1.
std::uint32_t FirstPlotted(std::int32_t begin) { return std::max(std::uint32_t(begin), 1u); }

} // namespace

TablePlotItem::TablePlotItem(Table2List &tables, ModelView *view, bool prototype)
    : ChartPlotItem(view, prototype, StyleMark), tables_(&tables) {}

TablePlotItem::~TablePlotItem() = default;

String TablePlotItem::Name() { return String(TableName.Text()); }

// Answers null when the next word is not the table keyword, so that the caller can try another
// kind of item. The new item shares this item's table list.
std::unique_ptr<PlotItem> TablePlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    static const Message *const words[] = {&KwTable, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) != ReadOk)
        return nullptr;
    return CreateDefault(view);
}

std::unique_ptr<PlotItem> TablePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<TablePlotItem>(*tables_, view);
}

// The entry is allocated on its own, so the address given to the notifier stays valid when the
// vector grows. The subscription is made under the table's own id, the same key that Relink uses.
void TablePlotItem::AddTable(Table &table) {
    entries_.push_back(std::make_unique<TableEntry>(*this, table.Id()));
    table.Changes().Subscribe(*entries_.back(), table.Id());
    MarkViewChanged();
}

Table &TablePlotItem::EntryName(std::int32_t n) const { return FindTable(*tables_, EntryId(n)); }

void TablePlotItem::SetEntryStyle(std::int32_t n, std::uint8_t style) {
    entries_[std::size_t(n)]->style = style;
    MarkViewChanged();
}

// Later entries move down by one, so numbers held by a caller are stale afterwards; n must name an
// existing entry.
void TablePlotItem::RemoveEntry(std::int32_t n) {
    entries_.erase(entries_.begin() + n);
    MarkViewChanged();
}

void TablePlotItem::RemoveAll() {
    entries_.clear();
    MarkViewChanged();
}

bool TablePlotItem::ReadTableReference(Command &command, int *position) {
    std::int32_t id = 0;
    if (command.GetInt(&id, position) == ReadOk) {
        if (id >= 0) {
            Table *table = tables_->Lookup(id);
            if (table)
                AddTable(*table);
            return table != nullptr;
        }
        // A negative number is no id here; the token is put back and read again as a name.
        command.Back(position);
    }
    String name;
    if (command.GetString(&name, nullptr, false, position) != ReadOk)
        return false;
    if (Table *table = tables_->Lookup(name)) {
        AddTable(*table);
        return true;
    }
    command.Back(position);
    return false;
}

// The chart's own options come first, then table references, then the entry keywords. A table
// whose name equals one of these keywords therefore takes the word before the keyword list sees
// it.
int TablePlotItem::Parse(Command &command, int *position) {
    const int code = ChartPlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    if (ReadTableReference(command, position))
        return ReadOk;
    static const Message *const words[] = {&KwNew, &KwLine, &KwMark, &KwBoth, &KwBegin, &KwEnd, nullptr};
    int which = 0;
    if (const int match = command.MatchKeywordList(words, &which, position); match != ReadOk)
        return match;
    // The remaining code refers to the last entry, which does not exist in an empty chart; the
    // keyword is then accepted without effect.
    if (entries_.empty())
        return ReadOk;
    TableEntry &last = *entries_.back();
    switch (which) {
    case KeyNew:
        // This destroys the entry that last refers to, so the case returns at once; RemoveAll has
        // already marked the view.
        RemoveAll();
        return ReadOk;
    case KeyLine:
    case KeyMark:
    case KeyBoth:
        // Relies on the line, mark and both styles being consecutive in the same order as their
        // keywords: mark is one above line in both.
        last.style = std::uint8_t(which - KeyLine + StyleLine);
        break;
    case KeyBegin:
        last.begin = command.Int(position);
        break;
    default:
        last.end = command.Int(position);
        break;
    }
    MarkViewChanged();
    return ReadOk;
}

std::vector<Table *> TablePlotItem::EntryTables() const {
    std::vector<Table *> tables;
    for (const auto &entry : entries_)
        tables.push_back(&FindTable(*tables_, entry->id));
    return tables;
}

// The whole table gives its own extremes; part of it the extremes of its plotted points.
ChartPlotItem::Range TablePlotItem::DataRange(const std::vector<Table *> &tables) const {
    // The inverted start makes the first real value replace each limit. With no points at all the
    // range stays inverted.
    Range range{1e20, 1e20, -1e20, -1e20};
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const TableEntry &entry = *entries_[n];
        const Table &table = *tables[n];
        const std::uint32_t last = LastPlotted(entry.end, table);
        Table::Bounds bounds;
        // The stored extent is valid only if nothing is cut off at either end; a begin of 0 or 1
        // counts as the first point.
        if (std::uint32_t(entry.begin) <= 1 && last == std::uint32_t(table.Count())) {
            bounds = table.Extent();
        } else {
            bounds = {1e20, 1e20, -1e20, -1e20};
            for (std::uint32_t i = FirstPlotted(entry.begin); i <= last; ++i) {
                // Point numbers start at 1 and table positions at 0, hence the subtraction.
                const Table::Point point = table.At(std::int32_t(i - 1));
                bounds.minX = std::min(bounds.minX, point.x);
                bounds.minY = std::min(bounds.minY, point.y);
                bounds.maxX = std::max(bounds.maxX, point.x);
                bounds.maxY = std::max(bounds.maxY, point.y);
            }
        }
        if (entry.id < 0) {
            // Negating reverses the order of the limits, so they are swapped first: y from 2 to 5
            // becomes -5 to -2. The inverted limits of an empty part come out unchanged by the
            // same steps.
            std::swap(bounds.minY, bounds.maxY);
            bounds.minY = -bounds.minY;
            bounds.maxY = -bounds.maxY;
        }
        range.xMin = std::min(range.xMin, bounds.minX);
        range.yMin = std::min(range.yMin, bounds.minY);
        range.xMax = std::max(range.xMax, bounds.maxX);
        range.yMax = std::max(range.yMax, bounds.maxY);
    }
    return range;
}

void TablePlotItem::DrawEntry(std::int32_t n, const Table &table) {
    const TableEntry &entry = *entries_[std::size_t(n)];
    const double sign = entry.id < 0 ? -1.0 : 1.0;
    const std::uint32_t last = LastPlotted(entry.end, table);
    // A negative begin becomes a huge unsigned number, so the loop body is not reached and the
    // entry draws nothing.
    for (std::uint32_t i = FirstPlotted(entry.begin); i <= last; ++i) {
        const Table::Point point = table.At(std::int32_t(i - 1));
        DrawPoint(n, point.x, sign * point.y, DrawLine | DrawMark);
    }
}

void TablePlotItem::Draw() {
    ChartPlotItem::Draw();
    if (entries_.empty() || !PlotWindow())
        return;
    // Resolving every table before the frame is set up means a missing one raises before any axis
    // or point of this chart is drawn.
    const std::vector<Table *> tables = EntryTables();
    SetupFrame(WithFixedLimits(DataRange(tables)));
    DrawAxes(View()->DeviceForeground());
    ClipToAxes();
    // All series are registered before the first point is drawn, because drawing refers to them by
    // entry number.
    for (std::int32_t n = 0; n < EntryCount(); ++n) {
        const Table &table = *tables[std::size_t(n)];
        AddEntrySeries(n, IntToString(table.Id()) + " " + table.Name(), entries_[std::size_t(n)]->style);
    }
    for (std::int32_t n = 0; n < EntryCount(); ++n) {
        // Checked once per table, so an interrupt takes effect between tables and not within one.
        CheckInterrupt();
        DrawEntry(n, *tables[std::size_t(n)]);
    }
    DrawLegend();
    RemoveClip();
}

void TablePlotItem::List(Console &console) {
    static const Message *const styleNames[] = {&DefaultText, &KwLine, &KwMark, &KwBoth};
    const std::vector<Table *> tables = EntryTables();
    ChartPlotItem::List(console);
    console << TablesLabel;
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const TableEntry &entry = *entries_[n];
        // Fifteen blanks are the width of the label, so further tables line up under the first.
        if (n > 0)
            console << String(' ', 15);
        // The style may come from a stored file as any byte; limiting it keeps the index inside
        // the four names.
        console << IntToString(tables[n]->Id()) << " " << tables[n]->Name() << " "
                << *styleNames[std::min<std::uint8_t>(entry.style, StyleBoth)];
        if (std::uint32_t(entry.begin) > 1)
            console << " " << KwBegin << " " << IntToString(entry.begin);
        if (std::uint32_t(entry.end) < std::uint32_t(AllPoints))
            console << " " << KwEnd << " " << IntToString(entry.end);
        console << "\n";
    }
    if (entries_.empty())
        console << "\n";
}

// The base part, the count and then the entries; Restore reads in exactly this order. One entry
// takes 4 + 1 + 4 + 4 = 13 bytes, the size that Restore checks the count against.
void TablePlotItem::Save(File &stream) {
    ChartPlotItem::Save(stream);
    stream.WriteI32(EntryCount());
    for (const auto &entry : entries_) {
        stream.WriteI32(entry->id);
        stream.WriteU8(entry->style);
        stream.WriteI32(entry->begin);
        stream.WriteI32(entry->end);
    }
}

void TablePlotItem::Restore(File &stream) {
    ChartPlotItem::Restore(stream);
    RemoveAll();
    const std::int32_t count = stream.ReadI32();
    // Checks the count against the record size before any entry is allocated.
    stream.CheckCount(count, SavedEntryBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<TableEntry>(*this, stream.ReadI32());
        entry->style = stream.ReadU8();
        entry->begin = stream.ReadI32();
        entry->end = stream.ReadI32();
        entries_.push_back(std::move(entry));
    }
}

// Subscribes each restored entry under its table's id; the sign of the entry's id plays no part in
// the lookup. Meant to run once after Restore, since AddTable has already subscribed the entries
// it makes.
void TablePlotItem::Relink() {
    for (const auto &entry : entries_) {
        Table &table = FindTable(*tables_, entry->id);
        table.Changes().Subscribe(*entry, table.Id());
    }
}

// A copied entry keeps its signed id, so a negated table stays negated.
void TablePlotItem::CopyFrom(PlotItem &other) {
    ChartPlotItem::CopyFrom(other);
    auto *plot = dynamic_cast<TablePlotItem *>(&other);
    // Another kind of item shares only the chart settings. Copying onto itself must stop here, as
    // RemoveAll would empty the source as well.
    if (!plot || plot == this)
        return;
    RemoveAll();
    for (const auto &from : plot->entries_) {
        AddTable(FindTable(*tables_, from->id));
        TableEntry &entry = *entries_.back();
        // AddTable has stored the table's own id and subscribed under it; the signed id replaces
        // it only afterwards.
        entry.id = from->id;
        entry.style = from->style;
        entry.begin = from->begin;
        entry.end = from->end;
    }
}
