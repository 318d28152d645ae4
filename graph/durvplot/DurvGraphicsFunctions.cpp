/*
 * Builds the graphics functions from a table and passes their calls on to whichever target is
 * drawing. Every function object shares one Get, which hands its own id and the request to the
 * current target, and the target tells the functions apart by that id. The current target is a
 * plain pointer that is not owned, so whoever sets it must clear it before the target goes away.
 */
#include "graph/durvplot/DurvGraphicsFunctions.h"

namespace {

const char *const Category = "DURV Graphics Functions";

struct FunctionEntry {
    const char *name;
    uint8_t argumentCount;
    const char *kinds;
};

// A row's position fixes its id, counted from FirstId: "set_color" is 200 and "draw_cone", the
// fifteenth, is 214. Inserting or moving a row shifts the ids that targets switch on.
constexpr FunctionEntry Functions[] = {
    {"set_color", 1, ""},     {"set_line_width", 1, ""},    {"set_dash_pattern", 1, ""},
    {"draw_line", 2, "aa"},   {"draw_rect", 2, "aa"},       {"draw_poly", 3, "avv"},
    {"draw_circle", 2, "av"}, {"fill_rect", 2, "aa"},       {"fill_poly", 2, "av"},
    {"fill_circle", 2, "av"}, {"draw_string", 2, "av"},     {"move_to", 1, "a"},
    {"line_to", 1, "a"},      {"set_font", 1, ""},          {"draw_cone", 4, "aavv"},
    {"draw_sphere", 2, "av"}, {"draw_ori_circle", 3, "aav"}};

constexpr int32_t FirstId = 200;

DurvGraphicsTarget *current = nullptr;

} // namespace

DurvGraphicsFunctionsCategory::DurvGraphicsFunctionsCategory(const char *name, int32_t id,
                                                             uint8_t argumentCount, const char *kinds)
    : DurvIntrinsic(name, id, argumentCount, 1, kinds, Category, 0) {}

DurvGraphicsTarget *DurvGraphicsTarget::Current() { return current; }

void DurvGraphicsTarget::SetCurrent(DurvGraphicsTarget *target) { current = target; }

void DurvGraphicsFunctionsCategory::Get(IntrinsicRequest &request) {
    if (current)
        current->GraphicsCall(id, request);
}

std::vector<std::unique_ptr<DurvGraphicsFunctionsCategory>> MakeDurvGraphicsFunctions() {
    std::vector<std::unique_ptr<DurvGraphicsFunctionsCategory>> functions;
    int32_t id = FirstId;
    for (const FunctionEntry &entry : Functions)
        functions.push_back(std::make_unique<DurvGraphicsFunctionsCategory>(
            entry.name, id++, entry.argumentCount, entry.kinds));
    return functions;
}
