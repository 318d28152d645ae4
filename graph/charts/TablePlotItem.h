#pragma once

#include "graph/charts/ChartPlotItem.h"
#include "kernel/core/Notifier.h"

#include <memory>
#include <vector>

class Table;
class Table2List;

// A chart of DURV tables: the plot item "table". Each entry names a table, its style and the range
// of its points; a negative id plots the table of the opposite id with every y value negated.
class TablePlotItem : public ChartPlotItem {
public:
    static constexpr std::int32_t Type = 2;
    // The end that reaches every point.
    static constexpr std::int32_t AllPoints = 1000000000;

    TablePlotItem(Table2List &tables, ModelView *view, bool prototype = false);
    ~TablePlotItem() override;

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void Restore(File &stream) override;
    void Save(File &stream) override;
    // The entries of a restored item observe their tables.
    void Relink() override;
    void List(Console &console) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    // The chart's options, then a table reference, then "new", "line", "mark", "both", "begin" and
    // "end" for the last entry.
    int Parse(Command &command, int *position) override;

    // A new entry plots every point of the table in the default style.
    void AddTable(Table &table);
    std::int32_t EntryCount() const { return std::int32_t(entries_.size()); }
    // The table of entry n (by the absolute value of its id).
    Table &EntryName(std::int32_t n) const;
    std::int32_t EntryId(std::int32_t n) const { return entries_[std::size_t(n)]->id; }
    std::uint8_t EntryStyle(std::int32_t n) const { return entries_[std::size_t(n)]->style; }
    void SetEntryStyle(std::int32_t n, std::uint8_t style);
    void RemoveEntry(std::int32_t n);
    void RemoveAll();
    Table2List &Tables() const { return *tables_; }

private:
    // One plotted table; any change of the table marks the item's view changed.
    struct TableEntry : Listener {
        explicit TableEntry(TablePlotItem &item, std::int32_t tableId) : owner(&item), id(tableId) {}
        void OnNotify(Notifier &, std::int32_t, std::int32_t, void *) override { owner->MarkViewChanged(); }

        TablePlotItem *owner;
        std::int32_t id;
        std::uint8_t style = StyleDefault;
        // Point numbers from 1; both are compared with point counts as unsigned values, so 0 and 1
        // begin at the first point and an end below 0 reaches every point.
        std::int32_t begin = 1;
        std::int32_t end = AllPoints;
    };

    // The table that an integer token of 0 or more (an id) or any other token (a name) names is
    // added: true. An id no table has is consumed, a name no table has is left in place: false.
    bool ReadTableReference(Command &command, int *position);
    // The table of each entry; a table that no longer exists raises TableNotFoundExcept.
    std::vector<Table *> EntryTables() const;
    Range DataRange(const std::vector<Table *> &tables) const;
    void DrawEntry(std::int32_t n, const Table &table);

    Table2List *tables_;
    std::vector<std::unique_ptr<TableEntry>> entries_;
};
