/*
 * Gives DURV expressions access to the program's tables, with one class behind five functions: the
 * id given at construction picks the branch taken in Get or Set. Both first resolve argument 0 to
 * a table, then read argument 1 as an x value for id 100 or as a point number for 101 and 102. The
 * table processor must be built before the first call, because its instance pointer is
 * dereferenced here.
 */
#include "durv/tables/TableFunctions.h"

#include "durv/runtime/DurvError.h"
#include "durv/tables/Table2List.h"

namespace {

const char *const Category = "DURV Table Functions";
constexpr int32_t GeneralRange = 2000000000;

Table2List &Tables() { return *Table2List::Instance(); }

Table &Selected(const DurvValue &selector, bool create) {
    if (selector.type == DurvValue::TypeInt)
        return create ? Tables().FindOrCreate(selector.payload.i) : Tables().Find(selector.payload.i);
    if (selector.HoldsString())
        return create ? Tables().FindOrCreate(selector.Text()) : Tables().Find(selector.Text());
    // A selector that is neither an integer nor a string is refused as argument 1; no conversion
    // to an id is tried.
    throw DurvArgExcept(1);
}

int32_t PointIndex(const IntrinsicRequest &request) {
    // Scripts number points from 1 and the table from 0, so point 1 becomes index 0. The range
    // keeps the subtraction within 32 bits; it is not a comparison with the table's count.
    return request.arguments[1].GetIntInRange(-GeneralRange, GeneralRange) - 1;
}

} // namespace

TableFunctions::TableFunctions(const char *name, int32_t id, uint8_t argumentCount, uint8_t readOnly)
    : DurvIntrinsic(name, id, argumentCount, readOnly, "", Category, 0) {}

void TableFunctions::Get(IntrinsicRequest &request) {
    Table &table = Selected(request.arguments[0], false);
    switch (id) {
    case 100:
        request.value.SetFloat(table.ValueAt(request.arguments[1].GetFloat()));
        break;
    case 101:
        request.value.SetFloat(table.At(PointIndex(request)).x);
        break;
    case 102:
        request.value.SetFloat(table.At(PointIndex(request)).y);
        break;
    case 103:
        request.value.SetInt(table.Count());
        break;
    case 104:
        // Erasing is a side effect of reading the function, and no result is stored in the
        // request.
        table.Erase();
        break;
    }
}

void TableFunctions::Set(IntrinsicRequest &request) {
    // Leaving before Selected keeps an assignment to ids 103 and 104 from creating a table.
    if (id > 102)
        return;
    Table &table = Selected(request.arguments[0], true);
    const double value = request.value.GetFloat();
    switch (id) {
    case 100:
        table.Insert(request.arguments[1].GetFloat(), value);
        break;
    case 101:
        table.SetX(PointIndex(request), value);
        break;
    case 102:
        table.SetY(PointIndex(request), value);
        break;
    }
}

std::vector<std::unique_ptr<TableFunctions>> MakeTableFunctions() {
    std::vector<std::unique_ptr<TableFunctions>> functions;
    functions.push_back(std::make_unique<TableFunctions>("table", 100, 2, 0));
    functions.push_back(std::make_unique<TableFunctions>("xtable", 101, 2, 0));
    functions.push_back(std::make_unique<TableFunctions>("ytable", 102, 2, 0));
    functions.push_back(std::make_unique<TableFunctions>("table_size", 103, 1, 1));
    functions.push_back(std::make_unique<TableFunctions>("del_table", 104, 1, 1));
    return functions;
}
