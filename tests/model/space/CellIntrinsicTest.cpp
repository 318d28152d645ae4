/*
 * Drives the cell intrinsics the way a script would: cell_list gives the first entry of a cell,
 * cell_obj the ball behind an entry, and cell_next the entry after it, until a null pointer ends
 * the walk. The tests place balls, remap the cell space and compare the walks with the geometry of
 * the grid. Entries live only until the next RemapAll, so a walk has to finish before the cells
 * are remapped.
 */
#include "model/space/CellIntrinsic.h"

#include "tests/model/IntrinsicCall.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

class CellIntrinsicTest : public IntrinsicFixture {
protected:
    void SetUp() override {
        IntrinsicFixture::SetUp();
        ModelState::Instance().tolerance = 0.01;
    }

    // Appends one argument and runs the intrinsic. The result is handed back by reference, so the
    // callers keep the IntrinsicCall in a named variable for as long as they read it.
    static DurvValue &Call(IntrinsicCall &call, const DurvValue &argument) {
        call.arguments[call.count++].Assign(argument);
        return call.Get();
    }
    // Copies the result into the caller's value, because the call object ends with this function.
    static void Head(DurvValue &out, int32_t i, int32_t j, int32_t k) {
        IntrinsicCall call("cell_list");
        out.Assign(call.Int(i).Int(j).Int(k).Get());
    }

    // Cells a ball's box spans along one axis of the grid.
    static int32_t Span(double centre, double radius, double low) {
        // Counts from the cell of the lower edge to the cell of the upper edge, both included.
        // With cells of 1 from low 0, a ball at 1 with radius 0.5 reaches from 0.5 to 1.5, cells 0
        // and 1, which gives 2.
        const double h = CellSpace::Instance().Grid().cellSize;
        return int32_t(std::floor((centre + radius - low) / h) - std::floor((centre - radius - low) / h)) + 1;
    }
};

TEST_F(CellIntrinsicTest, CellWalkMeetsEachBallOncePerCellItTouches) {
    MakeBall(0, 0, 0, 1, 0.5);
    MakeBall(4, 4, 4, 2, 0.5);
    MakeBall(2, 1, 3, 3, 1.2);
    CellSpace::Instance().RemapAll();
    const CellGrid &grid = CellSpace::Instance().Grid();
    ASSERT_GT(grid.cellCount, 8);

    std::map<int32_t, int32_t> visits;
    for (int32_t k = 1; k <= grid.nz; ++k) {
        for (int32_t j = 1; j <= grid.ny; ++j) {
            for (int32_t i = 1; i <= grid.nx; ++i) {
                // A fresh set for each cell finds a ball listed twice in that cell, while visits
                // adds up over the whole grid.
                std::set<int32_t> inCell;
                DurvValue entry;
                Head(entry, i, j, k);
                while (entry.payload.pointer != nullptr) {
                    IntrinsicCall obj("cell_obj");
                    auto *ball = static_cast<Ball *>(Call(obj, entry).GetPointer(BallKind));
                    EXPECT_TRUE(inCell.insert(ball->id).second) << "a ball is listed once in a cell";
                    ++visits[ball->id];
                    IntrinsicCall next("cell_next");
                    DurvValue &following = Call(next, entry);
                    // The entry is replaced only after cell_obj and cell_next have both used it; a
                    // null result ends the loop.
                    entry.Assign(following);
                }
            }
        }
    }
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const Vector3D &c = ball->Position();
        const double r = ball->Radius();
        // A ball is listed in each cell its bounding box touches, so the spans of the three axes
        // multiply: 2 by 1 by 2 cells would mean 4 visits.
        EXPECT_EQ(visits[ball->id],
                  Span(c.x, r, grid.low.x) * Span(c.y, r, grid.low.y) * Span(c.z, r, grid.low.z))
            << ball->id;
    }
    EXPECT_GT(visits[3], 1) << "the large ball spans several cells";
}

TEST_F(CellIntrinsicTest, CellListTakesIndicesFromOne) {
    MakeBall(0, 0, 0, 1, 0.5);
    MakeBall(3, 3, 3, 2, 0.5);
    CellSpace::Instance().RemapAll();
    const CellGrid &grid = CellSpace::Instance().Grid();
    struct Case {
        int32_t i, j, k;
        const char *error;
    };
    const Case cases[] = {
        {0, 1, 1, "Bad argument 1 to function cell_list"},
        {grid.nx + 1, 1, 1, "Bad argument 1 to function cell_list"},
        {1, 0, 1, "Bad argument 2 to function cell_list"},
        {1, grid.ny + 1, 1, "Bad argument 2 to function cell_list"},
        {1, 1, grid.nz + 1, "Bad argument 3 to function cell_list"},
        {0, 0, 0, "Bad argument 1 to function cell_list"},
        {grid.nx, grid.ny, grid.nz, ""},
    };
    // With all three indices wrong the first one is named. The last case is the highest valid
    // cell, which shows that the upper limit is inclusive and that no error reads as an empty
    // text.
    for (const Case &c : cases) {
        DurvValue entry;
        EXPECT_EQ(ErrorOf([&] { Head(entry, c.i, c.j, c.k); }), c.error) << c.i << " " << c.j << " " << c.k;
    }
}

TEST_F(CellIntrinsicTest, OnlyACurrentEntryIsFollowed) {
    Ball *ball = MakeBall(0, 0, 0, 1, 0.5);
    CellSpace::Instance().RemapAll();
    DurvValue entry;
    // The null test in each of the three loop conditions stops the search at the first occupied
    // cell, so a later empty cell cannot overwrite the entry.
    for (int32_t k = 1; entry.payload.pointer == nullptr && k <= CellSpace::Instance().Grid().nz; ++k)
        for (int32_t j = 1; entry.payload.pointer == nullptr && j <= CellSpace::Instance().Grid().ny; ++j)
            for (int32_t i = 1; entry.payload.pointer == nullptr && i <= CellSpace::Instance().Grid().nx; ++i)
                Head(entry, i, j, k);
    ASSERT_NE(entry.payload.pointer, nullptr);
    IntrinsicCall obj("cell_obj");
    EXPECT_EQ(Call(obj, entry).GetPointer(BallKind), ball);

    // A null entry is a valid argument and gives null again, so a script can step past the end of
    // a list without an error.
    DurvValue null;
    null.SetPointer(nullptr, 0);
    for (const char *name : {"cell_next", "cell_obj"}) {
        IntrinsicCall call(name);
        EXPECT_EQ(Call(call, null).payload.pointer, nullptr) << name;
    }

    DurvValue ballPointer;
    ballPointer.SetPointer(ball, BallKind);
    // Has the pointer kind of an entry but a ball's address and a different extra value; the
    // number below has the right extra value but is no pointer.
    DurvValue forged;
    forged.SetPointer(static_cast<void *>(ball), 0);
    forged.extra = entry.extra + 1;
    DurvValue number;
    number.SetInt(entry.extra);
    DurvValue stale;
    // A copy taken before the remap keeps the address and extra value of an entry that is then
    // freed.
    stale.Assign(entry);
    CellSpace::Instance().RemapAll(); // frees every entry and lists the ball again
    for (const DurvValue *bad : {&ballPointer, &forged, &number, &stale}) {
        for (const char *name : {"cell_next", "cell_obj"}) {
            IntrinsicCall call(name);
            EXPECT_EQ(ErrorOf([&] { Call(call, *bad); }), std::string("Bad argument 1 to function ") + name);
        }
    }
}

} // namespace
