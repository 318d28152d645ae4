#include "model2d/balls/Ball.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "model/bodies/BodyRecord.h"
#include "model/module/ModelServices.h"
#include "model2d/walls/Wall.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"
#include "tests/model2d/balls/TestPlate.h"

#include <cstdint>
#include <vector>

namespace model2d {

namespace {

using Bytes = std::vector<uint8_t>;

// A wall type for the test: the plain wall under a type id of its own.
class TestWall : public Wall {
public:
    using Wall::Wall;
    int32_t TypeId() override { return 977; }
    Wall *Create(uint32_t wallId) override { return new TestWall(wallId, false); }
};

Bytes SavedBytes(void (*save)(File &)) {
    MemoryStream stream;
    save(stream);
    return stream.bytes;
}

std::size_t EmptyValueBytes() {
    return SavedBytes([](File &s) {
               DurvValue().Save(s);
               ExtraArray().Save(s);
           })
        .size();
}

// The field lists: id, kind, five vectors, hertz, five reals, the stiffness sum, two indices, the
// image byte, DURV value, colour, extras, moment, spin, rotational stiffness, angle.
std::size_t BodyBytes() {
    return 4 + 1 + 5 * 16 + 1 + 5 * 8 + 16 + 4 + 4 + 1 + 1 + EmptyValueBytes() + 4 * 8;
}
// Applied force, six reals, applied moment, three fixities, extra force.
constexpr std::size_t GeneralBallBytes = 16 + 6 * 8 + 8 + 3 + 16;
// Two indices, radius, clump mark, thermal byte, periodic flags, image index, image info, force scale,
// bending count.
constexpr std::size_t DiskBytes = 4 + 4 + 8 + 1 + 1 + 4 + 4 + 4 + 8 + 4;
// Track point, origin, reserved vector, two reals, two bytes, rotation, a real, three bytes,
// temperature.
constexpr std::size_t WallBytes = 3 * 16 + 2 * 8 + 2 + 2 * 8 + 3 + 8;
// A list section: largest id, extra count, node count, then a type id before each record.
constexpr std::size_t SectionBytes = 4 + 4 + 4;

void SaveModel(File &stream) {
    List::NumberAll();
    BallList::Instance().SaveSection(stream);
    WallList::Instance().SaveSection(stream);
}

void RestoreModel(const Bytes &bytes) {
    MemoryStream stream;
    stream.Load(bytes);
    BallList::Instance().RestoreSection(stream);
    WallList::Instance().RestoreSection(stream);
    BallList::Instance().RelinkAll();
    WallList::Instance().RelinkAll();
    List::FreeIndexTables();
    EXPECT_TRUE(stream.AtEnd());
}

class DiskSaveTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        static TestWall prototype(0, true);
    }
    void TearDown() override {
        SetRestoredFile(310, 258);
        PlaneFixture::TearDown();
    }

    // Three disks, one a periodic source with an image, one with a rare field, and a wall.
    void MakeModel() {
        Ball *a = new Ball(Vector2D(0, 0), 1, 1, 1, 0, 2500);
        Ball *b = new Ball(Vector2D(2.5, 1), 0.5, 7, 0, 3, 1000);
        Ball *c = new Ball(Vector2D(-3, 2), 0.75, 8, 0, 0, 1000);
        a->velocity = Vector2D(0.5, -0.25);
        a->displacement = Vector2D(0.01, 0.02);
        a->spin = 1.5;
        a->angle = 0.125;
        a->moment = 3;
        a->rotStiffnessSum = 4;
        a->force = Vector2D(7, 8);
        a->appliedMoment = 2;
        a->spinFixed = 1;
        a->velocityFixed[1] = 1;
        a->extraForce = Vector2D(0.5, 0.75);
        b->images = c;
        b->imageInfo = 2;
        b->forceScale = 12.5;
        c->MakeRare().shearModulus = 5e9;
        auto *wall = new TestWall(3, false);
        wall->trackPoint = Vector2D(1, 2);
        wall->origin = Vector2D(3, 4);
        wall->rotation = 0.5;
        wall->temperatureGiven = 1;
        wall->temperature = 350;
        wall->velocity = Vector2D(0.1, 0);
        WallList::Instance().highestId = 3;
    }
};

} // namespace

// Save, restore and save again give the same bytes; each record has the length of its fields.
TEST_F(DiskSaveTest, SaveRestoreSaveIsByteIdentical) {
    MakeModel();
    const Bytes first = SavedBytes(SaveModel);
    const std::size_t disks = SectionBytes + 3 * (4 + BodyBytes() + GeneralBallBytes + DiskBytes);
    // The rare disk's shear modulus is a field of every record; its block adds no byte.
    EXPECT_EQ(first.size(), disks + SectionBytes + 4 + BodyBytes() + WallBytes);

    RestoreModel(first);
    const std::vector<Ball *> disks3 = Disks();
    ASSERT_EQ(disks3.size(), 3u);
    EXPECT_EQ(disks3[0]->id, 1);
    EXPECT_EQ(disks3[0]->angle, 0.125);
    EXPECT_EQ(disks3[0]->spinFixed, 1);
    EXPECT_EQ(disks3[0]->extraForce, Vector2D(0.5, 0.75));
    EXPECT_EQ(disks3[1]->images, disks3[2]);
    EXPECT_EQ(disks3[1]->periodicFlags, 3);
    EXPECT_EQ(disks3[2]->Rare().shearModulus, 5e9);
    // A restore that leaves the rare fields unused drops the block.
    EXPECT_EQ(&disks3[0]->Rare(), &NoBodyRare());
    EXPECT_NE(&disks3[2]->Rare(), &NoBodyRare());
    const Wall *wall = WallList::Instance().First();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->origin, Vector2D(3, 4));
    EXPECT_EQ(wall->temperature, 350);
    EXPECT_EQ(SavedBytes(SaveModel), first);
}

// The disks' section keeps the general balls in a record after the disks': each comes back with its
// place and density, the list with its largest id, and the model saves again the same.
TEST_F(DiskSaveTest, GeneralBallsComeBackWithTheDisks) {
    RegisterTestPlate();
    new Ball(Vector2D(0, 0), 1, 1, 1, 0, 2500);
    auto *plate = new TestPlate(4, false);
    plate->position = Vector2D(2, 3);
    plate->density = 7;
    GeneralBallList &list = GeneralBallList::Instance();
    list.highestId = 4;
    const Bytes first = SavedBytes(SaveModel);
    list.Reset();
    RestoreModel(first);
    EXPECT_EQ(Disks().size(), 1u);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.highestId, 4u);
    EXPECT_EQ(list.First()->id, 4);
    EXPECT_EQ(list.First()->TypeId(), TestPlate::PlateTypeId);
    EXPECT_EQ(list.First()->position, Vector2D(2, 3));
    EXPECT_EQ(list.First()->density, 7.0);
    EXPECT_EQ(SavedBytes(SaveModel), first);
}

// A disk record of build 158 has no extra force, periodic fields, image info, force scale nor
// bending list: they stay zero.
TEST_F(DiskSaveTest, OldDiskRecordLeavesTheLaterFieldsZero) {
    Ball *disk = new Ball(Vector2D(1, 2), 1, 5, 0, 3, 1000);
    disk->forceScale = 4;
    disk->imageInfo = 2;
    disk->extraForce = Vector2D(1, 1);
    const Bytes full = SavedBytes([](File &s) { BallList::Instance().First()->Save(s); });
    const std::size_t generalEnd = BodyBytes() + GeneralBallBytes;
    // Without the extra force (the end of the general ball) and the fields after the thermal byte.
    Bytes old(full.begin(), full.begin() + static_cast<long>(generalEnd - 16));
    old.insert(old.end(), full.begin() + static_cast<long>(generalEnd),
               full.begin() + static_cast<long>(generalEnd + 18));
    SetRestoredFile(310, 158);
    Ball *restored = Ball::BallEmpty();
    MemoryStream stream;
    stream.Load(old);
    restored->Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(restored->id, 5);
    EXPECT_EQ(restored->radius, 1);
    EXPECT_EQ(restored->periodicFlags, 0);
    EXPECT_EQ(restored->images, nullptr);
    EXPECT_EQ(restored->imageInfo, 0);
    EXPECT_EQ(restored->forceScale, 0.0);
    EXPECT_EQ(restored->extraForce, Vector2D());
    delete restored;
}

// A body record of build 33 has no displacement.
TEST_F(DiskSaveTest, BodyRecordOfBuild33HasNoDisplacement) {
    Ball *disk = new Ball(Vector2D(1, 2), 1, 5, 0, 0, 1000);
    disk->displacement = Vector2D(3, 4);
    disk->force = Vector2D(5, 6);
    disk->angle = 0.5;
    const Bytes full =
        SavedBytes([](File &s) { BodyRecordOf<Dim2>::Save(*BallList::Instance().First(), s); });
    ASSERT_EQ(full.size(), BodyBytes());
    // The displacement follows id, kind and three vectors.
    const std::size_t at = 4 + 1 + 3 * 16;
    Bytes old(full.begin(), full.begin() + static_cast<long>(at));
    old.insert(old.end(), full.begin() + static_cast<long>(at + 16), full.end());
    SetRestoredFile(310, 33);
    Ball *restored = Ball::BallEmpty();
    MemoryStream stream;
    stream.Load(old);
    BodyRecordOf<Dim2>::Restore(*restored, stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(restored->displacement, Vector2D());
    EXPECT_EQ(restored->force, Vector2D(5, 6));
    EXPECT_EQ(restored->angle, 0.5);
    delete restored;
}

} // namespace model2d
