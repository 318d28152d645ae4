#pragma once

#include <cstdint>

#include "durv/tables/Table.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/core/List.h"
#include "kernel/core/TVRExcept.h"

// The table processor: owns every table, takes the "table" command and the "print" keyword
// "table", and saves the tables as the section "Tables".
class Table2List : public CommandProcessor {
public:
    // "Table %1 not found" and "Table '%1' not found".
    class TableNotFoundExcept : public TVRExcept {
    public:
        explicit TableNotFoundExcept(int32_t id);
        explicit TableNotFoundExcept(const String &name);
    };

    Table2List();
    ~Table2List() override;

    // The program's table processor, null before one is built.
    static Table2List *Instance();

    const char *Name() override { return "Tables"; }
    void Reset() override;
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;

    int32_t Count() const { return tables_.Count(); }
    // Position i from 0; outside the list the first table (null when there is none).
    Table *At(int32_t i) const;
    Table &Find(int32_t id) const;
    Table &Find(const String &name) const;
    Table &FindOrCreate(int32_t id);
    Table &FindOrCreate(const String &name);
    // Null when no table has the id or name.
    Table *Lookup(int32_t id) const;
    Table *Lookup(const String &name) const;

private:
    class TableList : public List {
    public:
        TableList() : List("Tables") {}
        ListNode *CreateNode(std::int32_t) override { return new Table(); }
    };

    // The table a command token names (integer: id, else name); null, with the token given back,
    // for a name no table has.
    Table *ReadReference(Command &command);
    void ReadPoints(Table &table, Command &command);
    void ListTables(Console &console) const;
    static void ListPoints(const Table &table, Console &console);

    TableList tables_;
};
