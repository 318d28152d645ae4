#include "model/bodies/LiveObjects.h"

#include "durv/runtime/DurvValue.h"
#include "model/bodies/ModelObjectPointers.h"

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TestWalls.h"

#include <vector>

namespace {

class LiveObjectsTest : public ModelFixture {};

} // namespace

TEST_F(LiveObjectsTest, BallsAndContactsAreLiveFromConstructionToDestruction) {
    Ball *a = new Ball(Vector3D(0, 0, 0), 0.5, 1, 0, 0, 1000.0);
    Ball *b = new Ball(Vector3D(1, 0, 0), 0.5, 2, 0, 0, 1000.0);
    Contact *contact = Contact::Link(*a, *b);
    EXPECT_TRUE(IsLiveObject(BallKind, a));
    EXPECT_TRUE(IsLiveObject(ContactKindCode, contact));
    EXPECT_FALSE(IsLiveObject(ContactKindCode, a)) << "each kind has its own set";
    b->Remove();
    delete b;
    EXPECT_FALSE(IsLiveObject(BallKind, b));
    EXPECT_FALSE(IsLiveObject(ContactKindCode, contact)) << "removing a ball deletes its contacts";
    EXPECT_TRUE(IsLiveObject(BallKind, a));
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
    int other = 0;
    AddLiveObject(WallKind, &other);
    Clear();
    EXPECT_FALSE(IsLiveObject(BallKind, a));
    EXPECT_FALSE(IsLiveObject(WallKind, &other));
    RemoveLiveObject(WallKind, &other);
    RemoveLiveObject(MeasureKind, &other);
    EXPECT_FALSE(IsLiveObject(MeasureKind, nullptr)) << "unknown kinds and absent objects are not live";
    AddLiveObject(-1, &other);
    AddLiveObject(100000, &other);
    EXPECT_FALSE(IsLiveObject(-1, &other)) << "a pointer value's kind outside the model's codes";
    EXPECT_FALSE(IsLiveObject(100000, &other));
}

TEST_F(LiveObjectsTest, APointerNamesOnlyTheObjectItWasTakenFrom) {
    InstallModelObjectHooks();
    int place = 0;
    AddLiveObject(BallKind, &place);
    DurvValue kept;
    kept.SetPointer(&place, BallKind);
    DurvValue copy;
    copy.Assign(kept);
    EXPECT_TRUE(IsLivePointer(copy));
    RemoveLiveObject(BallKind, &place);
    AddLiveObject(BallKind, &place);
    EXPECT_FALSE(IsLivePointer(kept)) << "a later object at the same address";
    DurvValue fresh;
    fresh.SetPointer(&place, BallKind);
    EXPECT_TRUE(IsLivePointer(fresh));
    EXPECT_FALSE(IsLivePointer(DurvValue())) << "not a pointer";
    RemoveLiveObject(BallKind, &place);
    EXPECT_FALSE(IsLivePointer(fresh));
}

// Many objects of one kind, as a large model has: every one found with its own generation while it
// lives, none after it left, whichever others left before it.
TEST_F(LiveObjectsTest, ManyObjectsComeAndGoInAnyOrder) {
    std::vector<double> places(20000);
    std::vector<uint32_t> generations(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        AddLiveObject(ContactKindCode, &places[i]);
        generations[i] = LiveGeneration(ContactKindCode, &places[i]);
        ASSERT_NE(generations[i], 0u);
    }
    for (std::size_t i = 0; i < places.size(); i += 3)
        RemoveLiveObject(ContactKindCode, &places[i]);
    RemoveLiveObject(ContactKindCode, nullptr);
    for (std::size_t i = 0; i < places.size(); ++i)
        ASSERT_EQ(LiveGeneration(ContactKindCode, &places[i]), i % 3 == 0 ? 0u : generations[i]) << i;
    for (std::size_t i = places.size(); i-- > 0;)
        RemoveLiveObject(ContactKindCode, &places[i]);
    for (const double &place : places)
        ASSERT_FALSE(IsLiveObject(ContactKindCode, &place));
    EXPECT_FALSE(IsLiveObject(ContactKindCode, nullptr));
    AddLiveObject(ContactKindCode, &places[5]);
    EXPECT_TRUE(IsLiveObject(ContactKindCode, &places[5])) << "the set is usable once emptied";
    RemoveLiveObject(ContactKindCode, &places[5]);
}
