/*
 * Runs the "table" command, which makes and edits tables, and prints either a summary of all
 * tables or the points of one. Tables sit in a list in the order they were made and are found by
 * walking it, by number or by name. The edit command creates a table it does not find, while
 * printing raises an error for it. ReadPoints then works through the rest of the command from left
 * to right, changing the table as it goes.
 */
#include "durv/tables/Table2List.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ostream>

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/file/File.h"

namespace {

// Accepts one optional sign and at least one digit: "-12" and "+5" pass, while "-", "1.5" and an
// empty token do not.
bool IsSignedDigits(const String &token) {
    const char *text = token.Text();
    if (*text == '+' || *text == '-')
        ++text;
    return *text != 0 && std::strspn(text, "0123456789") == std::strlen(text);
}

const Keyword TableKeyword("table", "Library Table Commands");
const Keyword InsertKeyword("insert", "Library Table Commands");
const Keyword SortKeyword("sort", "Library Table Commands");
const Keyword PositionKeyword("position", "Library Table Commands");
const Keyword EraseKeyword("erase", "Library Table Commands");
const Keyword ReadKeyword("read", "Library Table Commands");
const Keyword NameKeyword("name", "Library Table Commands");

const ErrorMessage TableIdNotFound("Table %1 not found");
const ErrorMessage TableNameNotFound("Table '%1' not found");
const GeneralMessage ListTitle("List of Tables ...");
const GeneralMessage
    ListHeader("Table Name           Entries  Minimum X   Minimum Y   Maximum X   Maximum Y\n"
               "----- -------------- ------- ----------- ----------- ----------- -----------\n");
const GeneralMessage PointsTitle("Table %1\\%2");
const GeneralMessage PointsHeader(" Entry        X            Y\n"
                                  " -----  ------------  ------------\n");

Table2List *instance = nullptr;

// These numbers follow the order of the keyword array in ReadPoints, counted from 1. A keyword
// added to one must go in the same place in the other.
enum TableKeywordNumber { InsertWord = 1, SortWord, PositionWord, EraseWord, ReadWord, NameWord };

} // namespace

Table2List::TableNotFoundExcept::TableNotFoundExcept(int32_t id)
    : TVRExcept(FormatMessageArgs(TableIdNotFound.Text(), IntToString(id).Text())) {}

Table2List::TableNotFoundExcept::TableNotFoundExcept(const String &name)
    : TVRExcept(FormatMessageArgs(TableNameNotFound.Text(), name.Text())) {}

Table2List::Table2List() { instance = this; }

Table2List::~Table2List() {
    // A later list may have taken over as the instance; destroying an older one must not clear it.
    if (instance == this)
        instance = nullptr;
}

Table2List *Table2List::Instance() { return instance; }

Table *Table2List::At(int32_t i) const {
    ListNode *node = tables_.Head();
    if (!node->IsNode())
        return nullptr;
    // An index out of range gives the first table, not null; null comes back only when the list is
    // empty.
    if (i < 0 || i >= Count())
        return static_cast<Table *>(node);
    for (; i > 0; --i)
        node = node->Next();
    return static_cast<Table *>(node);
}

Table *Table2List::Lookup(int32_t id) const {
    for (ListNode *n = tables_.Head(); n->IsNode(); n = n->Next())
        if (static_cast<Table *>(n)->Id() == id)
            return static_cast<Table *>(n);
    return nullptr;
}

Table *Table2List::Lookup(const String &name) const {
    // Names need not be unique: tables made by number all start as "UnNamed", and the name keyword
    // does not check for duplicates. The first match in list order is returned.
    for (ListNode *n = tables_.Head(); n->IsNode(); n = n->Next())
        if (static_cast<Table *>(n)->Name().Compare(name) == 0)
            return static_cast<Table *>(n);
    return nullptr;
}

Table &Table2List::Find(int32_t id) const {
    if (Table *table = Lookup(id))
        return *table;
    throw TableNotFoundExcept(id);
}

Table &Table2List::Find(const String &name) const {
    if (Table *table = Lookup(name))
        return *table;
    throw TableNotFoundExcept(name);
}

Table &Table2List::FindOrCreate(int32_t id) {
    if (Table *table = Lookup(id))
        return *table;
    auto *table = new Table(id, String("UnNamed"));
    tables_.Append(table);
    return *table;
}

Table &Table2List::FindOrCreate(const String &name) {
    if (Table *table = Lookup(name))
        return *table;
    // Starting from 0 makes 1 the first number given, even when the other ids are all negative.
    // Ids 2 and 7 give 8.
    int32_t largest = 0;
    for (ListNode *n = tables_.Head(); n->IsNode(); n = n->Next())
        largest = std::max(largest, static_cast<Table *>(n)->Id());
    int32_t id = largest + 1;
    if (largest == INT32_MAX)
        for (id = 1; Lookup(id) != nullptr; ++id) {
        }
    auto *table = new Table(id, name);
    tables_.Append(table);
    return *table;
}

void Table2List::Reset() {
    // Listeners are told while the tables are still in the list; after Clear there would be no
    // notifier left to reach them through.
    for (ListNode *n = tables_.Head(); n->IsNode(); n = n->Next()) {
        auto *table = static_cast<Table *>(n);
        table->Changes().Fire(table->Id(), nullptr);
    }
    tables_.Clear();
}

int Table2List::ProcessCommand(Command &command, InputStack &, Console &) {
    if (command.TokenCount() == 0 || String(TableKeyword).CompareAbbrev(command.Token(0)) != 0)
        return ReadUnrecognized;
    command.SetPosition(1);
    const int position = 1;
    int32_t id = 0;
    const int code = command.GetInt(&id);
    // A number out of range is a bad number, not a table's name.
    if (code == ReadMissing || (code == ReadBadConversion && IsSignedDigits(command.Token(1))))
        command.CheckParameters(code, &position);
    // A number picks a table by id and other text picks it by name, so "table 3 0 0 1 5" appends
    // (0, 0) and (1, 5) to table 3. The table exists from here on, even if the rest of the command
    // fails.
    Table &table = code == ReadOk ? FindOrCreate(id) : FindOrCreate(command.Text());
    ReadPoints(table, command);
    return ReadOk;
}

void Table2List::ReadPoints(Table &table, Command &command) {
    static const Message *const keywords[] = {&InsertKeyword, &SortKeyword, &PositionKeyword, &EraseKeyword,
                                              &ReadKeyword,   &NameKeyword, nullptr};
    // Points are appended as given until "insert" or "sort" appears; from then on they are
    // inserted by x to the end of the command.
    bool inserting = false;
    while (command.HasMore()) {
        int which = 0;
        if (command.MatchKeywordList(keywords, &which) != ReadOk) {
            // Whatever is not a keyword must be the x of a point, followed by its y.
            const double x = command.Real();
            const double y = command.Real();
            if (inserting)
                table.Insert(x, y);
            else
                table.Append(x, y);
            continue;
        }
        switch (which) {
        case InsertWord:
            inserting = true;
            break;
        case SortWord:
            table.Sort();
            // Points that follow a sort are inserted, so that the order just made is kept.
            inserting = true;
            break;
        case PositionWord: {
            const int32_t n = command.Int();
            const double x = command.Real();
            const double y = command.Real();
            // Entries are counted from 1 in commands and from 0 in the table: 3 sets index 2. A
            // number below 1 is taken as the first entry.
            table.SetPoint(std::max(n, 1) - 1, x, y);
            break;
        }
        case EraseWord:
            table.Erase();
            break;
        case ReadWord: {
            File file(command.Text(), File::ModeRead);
            file.OpenOrThrow();
            // Points from the file are appended even after "insert"; a "sort" after the read puts
            // them in order. The file's first line also replaces the table's name.
            table.ReadFile(file);
            break;
        }
        case NameWord:
            table.SetName(command.Text());
            break;
        }
    }
}

// The two kinds of reference fail differently: a number without a table raises
// TableNotFoundExcept, while an unknown name returns null and leaves the token to be read again.
Table *Table2List::ReadReference(Command &command) {
    int32_t id = 0;
    const int code = command.GetInt(&id);
    if (code == ReadOk)
        return &Find(id);
    // Reading the name moves the position on, so it is kept here to be put back when no table
    // matches.
    const int position = command.Position();
    const String name = command.Text();
    if (Table *table = Lookup(name))
        return table;
    command.SetPosition(position);
    return nullptr;
}

int Table2List::PrintCommand(Command &command, InputStack &, Console &console) {
    static const Message *const keywords[] = {&TableKeyword, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(keywords, &which))
        return code;
    if (!command.HasMore()) {
        ListTables(console);
        return ReadOk;
    }
    // Tested before ReadReference, which would otherwise look the help token up as a table name.
    if (IsHelpRequest(command.Token())) {
        command.Skip();
        return ReadBadConversion;
    }
    Table *table = ReadReference(command);
    // ReadReference has put the position back, so the current token is still the name that was not
    // found.
    if (!table)
        throw TableNotFoundExcept(command.Token());
    ListPoints(*table, console);
    return ReadOk;
}

void Table2List::ListTables(Console &console) const {
    console << ListTitle.Text() << '\n' << ListHeader.Text();
    for (ListNode *n = tables_.Head(); n->IsNode(); n = n->Next()) {
        const StreamFormat format(console);
        const Table &t = *static_cast<Table *>(n);
        const Table::Bounds b = t.Extent();
        // Longer names are cut to the 14 characters of their column, since setw only pads and
        // would let them push the numbers out of line.
        const String name = t.Name().Length() > 14 ? t.Name().Substr(0, 14) : t.Name();
        // The widths 5, 14, 7 and 11 are those of the dashes in ListHeader; change them together.
        console << std::setw(5) << t.Id() << ' ' << std::left << std::setw(14) << name.Text() << std::right
                << ' ' << std::setw(7) << t.Count() << std::scientific << std::setprecision(3);
        for (double v : {b.minX, b.minY, b.maxX, b.maxY})
            console << ' ' << std::setw(11) << v;
        console << '\n';
    }
    console.flush();
}

void Table2List::ListPoints(const Table &table, Console &console) {
    PaginationScope pages(console);
    console
        << FormatMessageArgs(PointsTitle.Text(), IntToString(table.Id()).Text(), table.Name().Text()).Text()
        << '\n'
        << PointsHeader.Text();
    const StreamFormat format(console);
    console << std::fixed << std::setprecision(4);
    for (int32_t i = 0; i < table.Count(); ++i) {
        const Table::Point p = table.At(i);
        // The star marks the point where the last interpolation stopped. Entry numbers start at 1,
        // as the position keyword expects them.
        console << (i == table.Cursor() ? '*' : ' ') << std::setw(5) << i + 1 << "  " << std::setw(12) << p.x
                << "  " << std::setw(12) << p.y << '\n';
    }
    console.flush();
}

void Table2List::Save(File &stream) { tables_.Save(stream); }

void Table2List::Restore(File &stream) { tables_.Restore(stream); }
