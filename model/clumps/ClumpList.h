#pragma once

#include "kernel/core/List.h"

#include <cstdint>

class Clump;
class File;
struct RatioSums;

// Every clump, in creation order, with the highest id given so far and the number of extra DURV
// values of each clump.
class ClumpList : public List {
public:
    static ClumpList &Instance();

    ClumpList() : List("Clump List") {}
    // At exit the balls may be destroyed before the clumps: the clumps go without touching them.
    ~ClumpList() override { Reset(); }
    ListNode *CreateNode(int32_t typeId) override;

    Clump *First() const;
    static Clump *Next(const Clump *clump);

    // Sets the extra count and resizes the extra array of every clump.
    void SetExtraCount(int32_t n);
    // The highest id, the extra count, then the list.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);
    // Every clump re-linked; a member chain that does not match its balls' clump links is a damaged
    // file.
    void RelinkSection();
    // Empties the list without touching the balls, which the model's reset frees as well; the
    // highest id and the extra count become 0.
    void Reset();

    int32_t highestId = 0;
    int32_t extraCount = 0;
};

// The first clump in list order with the id, or null.
Clump *FindClump(int32_t id);
// Destroys the first clump with the id; a permanent one re-maps the cell space so that the contacts
// between its former members are found again. False when there is none.
bool DeleteClump(int32_t id);
// Before a run: every clump prepared; raises for a clump of zero mass.
void CheckClumpBalls();
// The clumps take up their members' scaled masses (density scaling); raises for a clump of zero mass.
void CheckClumpMasses();
// The clumps' law of motion of one sub-step, before the balls'; adds to the unbalanced-force sum and
// count.
void ClumpsCyclePass(double &sum, int32_t &count);
// Every clump free along some axis adds its unbalanced force and force scale, and raises the largest
// unbalanced force and local ratio.
void ClumpRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio);
