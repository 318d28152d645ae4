#pragma once

#include <memory>
#include <vector>

#include "durv/runtime/DurvIntrinsic.h"

// The DURV functions on tables: "table", "xtable", "ytable", "table_size", "del_table" (ids 100 to
// 104). The first argument selects the table by id (integer) or name (string); reading never
// creates a table, assigning does.
class TableFunctions : public DurvIntrinsic {
public:
    TableFunctions(const char *name, int32_t id, uint8_t argumentCount, uint8_t readOnly);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;
};

// Builds the five in order; each registers in the current intrinsic registry.
std::vector<std::unique_ptr<TableFunctions>> MakeTableFunctions();
