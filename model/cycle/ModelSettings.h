#pragma once

#include <cstdint>

class Command;
class Console;
class ModelState;

namespace Par {
struct Partitions;
}

// What the settings listing shows of a dimension's lists.
struct ModelListCounts {
    int32_t ballExtras;
    int32_t wallExtras;
    int32_t contactExtras;
    int32_t clumpExtras;
    int32_t balls;
    int32_t activeContacts;
    int32_t inactiveContacts;
};

// What the model's settings differ in by dimension (ModelSettingsOf.h makes it for one): "gravity"
// and "periodic" read a component or a pair of bounds per axis, "disk" belongs to the plane, and
// "extra" and the listing reach the dimension's lists.
struct SettingsDimension {
    int axes;
    // The extra count of the ball (1), wall (2), contact (3) or clump (4) list.
    void (*setExtraCount)(int list, int32_t n);
    ModelListCounts (*counts)();
    // Raises for a ball of the process that new partition coordinates leave wider than a slab.
    void (*checkBallsFitSlabs)(const Par::Partitions &partitions);
};

// One keyword of the model's "set" table at the command's position, with its values. Answers 0 when
// handled, else the keyword match's code (3 for a keyword whose setting is kept elsewhere).
// Notices go to the console.
int SetModelKeyword(Command &command, Console &console, ModelState &state,
                    const SettingsDimension &dimension);

// The model's lines of the settings listing.
void ListModelSettings(Console &console, const ModelState &state, const SettingsDimension &dimension);
// Lists the six energy accounts.
void ListEnergy(Console &console, const ModelState &state);
// Recomputes the three-dimensional model's strain energies, then lists the energy accounts.
void PrintEnergy(Console &console, ModelState &state);
