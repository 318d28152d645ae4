/*
 * Checks that the program can tell whether an address still belongs to the object it was taken
 * from. ObjectGeneration and LiveGeneration give a nonzero number while an object lives and 0
 * afterwards; IsLiveObject asks the same as yes or no. A DurvValue pointer goes stale when its
 * object leaves, even if a new object takes the same address. The records are kept per kind and
 * are global, so tests that add plain variables by hand also remove them.
 */
#include "model/bodies/LiveObjects.h"

#include "durv/runtime/DurvValue.h"
#include "model/bodies/ModelObjectPointers.h"

#include "kernel/system/ModelMemory.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TestWalls.h"

#include <vector>

namespace {

class LiveObjectsTest : public ModelFixture {};

} // namespace

// Balls and contacts are counted by their pools.
TEST_F(LiveObjectsTest, BallsAndContactsAreLiveFromConstructionToDestruction) {
    Ball *a = new Ball(Vector3D(0, 0, 0), 0.5, 1, 0, 0, 1000.0);
    Ball *b = new Ball(Vector3D(1, 0, 0), 0.5, 2, 0, 0, 1000.0);
    Contact *contact = Contact::Link(*a, *b);
    EXPECT_NE(ObjectGeneration(BallKind, a), 0u);
    EXPECT_NE(ObjectGeneration(ContactKindCode, contact), 0u);
    EXPECT_EQ(ObjectGeneration(ContactKindCode, a), 0u) << "each kind has its own blocks";
    b->Remove();
    delete b;
    // The pointer is used only as an address here; the lookup must not read the freed ball.
    EXPECT_EQ(ObjectGeneration(BallKind, b), 0u);
    EXPECT_EQ(ObjectGeneration(ContactKindCode, contact), 0u) << "removing a ball deletes its contacts";
    EXPECT_NE(ObjectGeneration(BallKind, a), 0u);
}

TEST_F(LiveObjectsTest, WallsAreLiveUntilDestroyed) {
    Wall *wall = new FloorWall(1, false);
    EXPECT_TRUE(IsLiveObject(WallKind, wall));
    WallList::Instance().Remove(wall);
    delete wall;
    EXPECT_FALSE(IsLiveObject(WallKind, wall));
}

TEST_F(LiveObjectsTest, TheModelResetEmptiesEveryKind) {
    Ball *a = new Ball(Vector3D(0, 0, 0), 0.5, 1, 0, 0, 1000.0);
    // An ordinary int can stand in for a wall, since the live set works on addresses and never
    // looks at what they hold.
    int other = 0;
    AddLiveObject(WallKind, &other);
    Clear();
    EXPECT_EQ(ObjectGeneration(BallKind, a), 0u);
    EXPECT_FALSE(IsLiveObject(WallKind, &other));
    // Removing an object that the reset already dropped, or one never added under that kind, must
    // do nothing.
    RemoveLiveObject(WallKind, &other);
    RemoveLiveObject(MeasureKind, &other);
    EXPECT_FALSE(IsLiveObject(MeasureKind, nullptr)) << "unknown kinds and absent objects are not live";
    // Kinds below and above the valid range have to be ignored when adding as well as when asking,
    // not used as an index.
    AddLiveObject(-1, &other);
    AddLiveObject(100000, &other);
    EXPECT_FALSE(IsLiveObject(-1, &other)) << "a pointer value's kind outside the model's codes";
    EXPECT_FALSE(IsLiveObject(100000, &other));
}

TEST_F(LiveObjectsTest, APointerNamesOnlyTheObjectItWasTakenFrom) {
    InstallModelObjectHooks();
    int place = 0;
    AddLiveObject(WallKind, &place);
    DurvValue kept;
    kept.SetPointer(&place, WallKind);
    DurvValue copy;
    // The copy must carry the generation along with the address, or it would not count as live.
    copy.Assign(kept);
    EXPECT_TRUE(IsLivePointer(copy));
    RemoveLiveObject(WallKind, &place);
    // The same address and kind come back with a new generation, so only a pointer taken after
    // this line matches.
    AddLiveObject(WallKind, &place);
    EXPECT_FALSE(IsLivePointer(kept)) << "a later object at the same address";
    DurvValue fresh;
    fresh.SetPointer(&place, WallKind);
    EXPECT_TRUE(IsLivePointer(fresh));
    EXPECT_FALSE(IsLivePointer(DurvValue())) << "not a pointer";
    RemoveLiveObject(WallKind, &place);
    EXPECT_FALSE(IsLivePointer(fresh));
}

// A ball made in the place of a deleted one is not the ball a kept pointer names.
TEST_F(LiveObjectsTest, APointerToABallNamesOnlyThatBall) {
    Ball *ball = new Ball(Vector3D(0, 0, 0), 0.5, 1, 0, 0, 1000.0);
    DurvValue kept;
    kept.SetPointer(ball, BallKind);
    EXPECT_TRUE(IsLivePointer(kept));
    ball->Remove();
    delete ball;
    EXPECT_FALSE(IsLivePointer(kept));
    Ball *next = new Ball(Vector3D(0, 0, 0), 0.5, 2, 0, 0, 1000.0);
    // Address reuse is expected only from the model's own pools. In a plain build the block may
    // come from elsewhere, but the kept pointer must be stale either way.
    if constexpr (!ModelMemory::Plain) {
        EXPECT_EQ(static_cast<void *>(next), kept.payload.pointer) << "the freed block is used again";
    }
    EXPECT_FALSE(IsLivePointer(kept));
    DurvValue fresh;
    fresh.SetPointer(next, BallKind);
    EXPECT_TRUE(IsLivePointer(fresh));
}

// Many objects of one kind, as a large model has: every one found with its own generation while it
// lives, none after it left, whichever others left before it.
TEST_F(LiveObjectsTest, ManyObjectsComeAndGoInAnyOrder) {
    // Sized once and never grown, so the element addresses used as keys stay put.
    std::vector<double> places(20000);
    std::vector<uint32_t> generations(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        AddLiveObject(ContactKindCode, &places[i]);
        // Remembered so that the check after the removals shows each survivor with its own number,
        // not just a nonzero one.
        generations[i] = LiveGeneration(ContactKindCode, &places[i]);
        ASSERT_NE(generations[i], 0u);
    }
    // Takes out every third object, leaving gaps among those that stay.
    for (std::size_t i = 0; i < places.size(); i += 3)
        RemoveLiveObject(ContactKindCode, &places[i]);
    RemoveLiveObject(ContactKindCode, nullptr);
    for (std::size_t i = 0; i < places.size(); ++i)
        ASSERT_EQ(LiveGeneration(ContactKindCode, &places[i]), i % 3 == 0 ? 0u : generations[i]) << i;
    // Runs backwards, against the order of adding, and meets the already removed thirds again.
    // Testing i before the decrement stops the unsigned index from wrapping below 0.
    for (std::size_t i = places.size(); i-- > 0;)
        RemoveLiveObject(ContactKindCode, &places[i]);
    for (const double &place : places)
        ASSERT_FALSE(IsLiveObject(ContactKindCode, &place));
    EXPECT_FALSE(IsLiveObject(ContactKindCode, nullptr));
    AddLiveObject(ContactKindCode, &places[5]);
    EXPECT_TRUE(IsLiveObject(ContactKindCode, &places[5])) << "the set is usable once emptied";
    RemoveLiveObject(ContactKindCode, &places[5]);
}
