#include "model/hotpath/ListedSlots.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/hotpath/BallStore.h"
#include "tests/model/ModelFixture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

class ListedSlotsTest : public ModelFixture {
protected:
    // The table brought up to date, against every listed ball's slot and place; every other slot has
    // no place.
    void ExpectUpToDate(const char *when) {
        SCOPED_TRACE(when);
        BallList &list = BallList::Instance();
        const std::vector<ListNode *> &sequence = list.Sequence();
        table.Update(list, sequence);
        const BallStore &store = BallStore::Instance();
        ASSERT_EQ(table.SlotCount(), store.Size());
        std::vector<bool> listed(store.Size(), false);
        for (std::size_t place = 0; place < sequence.size(); ++place) {
            if (sequence[place] == nullptr)
                continue;
            const Ball &ball = *static_cast<const Ball *>(sequence[place]);
            ASSERT_EQ(table.Slots()[place], ball.Slot()) << place;
            ASSERT_EQ(table.Places()[ball.Slot()], place) << place;
            listed[ball.Slot()] = true;
        }
        for (BallSlot slot = 0; slot < store.Size(); ++slot)
            if (!listed[slot])
                EXPECT_EQ(table.Places()[slot], ListedSlots::NoPlace) << slot;
    }

    static Ball *MakeBall(int i) {
        return LoneBall(Vector3D(3.0 * i, 0, 0), 1.0, static_cast<uint32_t>(i + 1));
    }

    static void DeleteBall(Ball *ball) {
        ball->Remove();
        delete ball;
    }

    ListedSlots table;
};

} // namespace

// The table follows balls deleted (holes in the list and the store), balls made again in the freed
// slots (at the list's end), and a re-sort of the store that moves the records but neither the list
// nor the number of slots.
TEST_F(ListedSlotsTest, TheTableFollowsBallsDeletedAndMadeAndAReSortOfTheStore) {
    std::vector<Ball *> balls;
    for (int i = 0; i < 12; ++i)
        balls.push_back(MakeBall(i));
    ExpectUpToDate("made");
    for (int i : {2, 5, 6, 11}) {
        DeleteBall(balls[static_cast<std::size_t>(i)]);
        balls[static_cast<std::size_t>(i)] = nullptr;
    }
    ExpectUpToDate("deleted");
    const BallSlot slots = BallStore::Instance().Size();
    for (int i = 12; i < 16; ++i)
        balls.push_back(MakeBall(i));
    ASSERT_EQ(BallStore::Instance().Size(), slots) << "the made balls take the freed slots";
    ExpectUpToDate("made again");
    // The live slots in the reverse of their order: the list and the store's size stay, every slot
    // changes.
    std::vector<BallSlot> order;
    for (const Ball *ball : balls)
        if (ball != nullptr)
            order.push_back(ball->Slot());
    std::sort(order.rbegin(), order.rend());
    BallStore::Instance().Reorder(order);
    ExpectUpToDate("re-sorted");
    DeleteBall(balls[0]);
    ExpectUpToDate("the first deleted");
}
