#include "model/balls/Ball.h"

#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "tests/model/ModelFixture.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace {

struct BallFields {
    int32_t id;
    Vector3D position, velocity, displacement, spin, force, appliedForce, extraForce;
    double radius, density, mass, damping, kn, forceScale;
    uint8_t hertz, color, spinFixedY, velocityFixedZ;
    int32_t periodicFlags, imageInfo, extras;

    bool operator==(const BallFields &) const = default;
};

BallFields Record(const Ball &b) {
    return {b.id,
            b.Position(),
            b.Velocity(),
            b.Displacement(),
            b.Spin(),
            b.Force(),
            b.AppliedForce(),
            b.ExtraForce(),
            b.Radius(),
            b.density,
            b.Mass(),
            b.Damping(),
            b.kn,
            b.ForceScale(),
            b.hertz,
            b.color,
            b.SpinFixed()[1],
            b.VelocityFixed()[2],
            b.periodicFlags,
            b.imageInfo,
            b.Rare().extras.Count()};
}

std::vector<BallFields> Records() {
    std::vector<BallFields> records;
    for (Ball *b = BallList::Instance().First(); b != nullptr; b = BallList::Next(b))
        records.push_back(Record(*b));
    return records;
}

// Each cell's list as (cell, id) pairs in list order.
std::vector<std::pair<int32_t, int32_t>> Entries() {
    std::vector<std::pair<int32_t, int32_t>> entries;
    const CellSpace &space = CellSpace::Instance();
    for (int32_t cell = 0; cell < space.ListCount(); ++cell)
        for (const CellEntry *e = space.List(cell); e != nullptr; e = e->next)
            entries.emplace_back(cell, e->body->id);
    return entries;
}

class BallSaveTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        stream.Open(String("balls"), File::ModeTemporary);
    }
    void TearDown() override {
        SetRestoredFile(310, 258);
        ModelFixture::TearDown();
    }

    void MakeModel() {
        BallList::Instance().SetExtraCount(2);
        Ball *a = new Ball(Vector3D(0, 0, 0), 1, 1, 1, 0, 2500);
        Ball *b = new Ball(Vector3D(2.5, 1, 0), 0.5, 7, 0, 0, 1000);
        a->Velocity() = Vector3D(1, 2, 3);
        a->Displacement() = Vector3D(0.1, 0.2, 0.3);
        a->Spin() = Vector3D(4, 5, 6);
        a->color = 3;
        a->SpinFixed()[1] = 1;
        b->VelocityFixed()[2] = 1;
        b->ExtraForce() = Vector3D(0, 0, -1);
        b->ForceScale() = 12;
        b->periodicFlags = 6;
        b->imageInfo = 9;
        b->kn = 1e6;
    }

    void SaveModel() {
        List::NumberAll();
        BallList::Instance().SaveSection(stream);
        CellSpace::Instance().Save(stream);
        stream.Seek(0);
    }

    void RestoreModel() {
        Clear();
        BallList::Instance().RestoreSection(stream);
        CellSpace::Instance().Restore(stream);
        BallList::Instance().RelinkAll();
        CellSpace::Instance().ResolveIds();
        List::FreeIndexTables();
    }

    File stream;
};

} // namespace

TEST_F(BallSaveTest, RoundTripReproducesBallsAndCells) {
    MakeModel();
    const std::vector<BallFields> balls = Records();
    const auto entries = Entries();
    const CellGrid grid = CellSpace::Instance().Grid();
    SaveModel();
    RestoreModel();
    EXPECT_EQ(Records(), balls);
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(CellSpace::Instance().Grid().low, grid.low);
    EXPECT_EQ(CellSpace::Instance().Grid().cellCount, grid.cellCount);
    EXPECT_EQ(BallList::Instance().highestId, 7u);
    EXPECT_EQ(BallList::Instance().extraCount, 2);
    std::uint8_t extra;
    EXPECT_FALSE(stream.TryRead(&extra, 1));
}

TEST_F(BallSaveTest, BuildBefore159LeavesPeriodicFieldsAndForceScaleZero) {
    Ball *ball = new Ball(Vector3D(0, 0, 0), 1.5, 1, 0, 0, 1000);
    // A ball list as a build-150 file holds it: no extra force, periodic fields, image info, force
    // scale or bending pairs.
    List::NumberAll();
    stream.WriteU32(1);
    stream.WriteI32(0);
    stream.WriteI32(1);
    stream.WriteI32(Ball::BallTypeId);
    ball->Body::Save(stream);
    WriteVector(stream, ball->AppliedForce());
    for (double value : {ball->ScaledMass(), ball->Mass(), ball->ScaledInertia(), ball->Inertia(),
                         ball->density, ball->Damping()})
        stream.WriteF64(value);
    WriteVector(stream, ball->AppliedMoment());
    for (int i = 0; i < 6; ++i)
        stream.WriteU8(0);
    stream.WriteI32(0);
    stream.WriteI32(0);
    stream.WriteF64(ball->Radius());
    stream.WriteU8(0);
    stream.WriteU8(0);
    stream.Seek(0);
    SetRestoredFile(310, 150);
    Clear();
    ModelState::Instance().Reset();
    BallList::Instance().RestoreSection(stream);
    Ball *restored = BallList::Instance().First();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Radius(), 1.5);
    EXPECT_EQ(restored->periodicFlags, 0);
    EXPECT_EQ(restored->images, nullptr);
    EXPECT_EQ(restored->imageInfo, 0);
    EXPECT_EQ(restored->ForceScale(), 0.0);
    EXPECT_EQ(restored->ExtraForce(), Vector3D());
    std::uint8_t extra;
    EXPECT_FALSE(stream.TryRead(&extra, 1));
}

TEST_F(BallSaveTest, UnknownKindInACellListIsRefused) {
    File cells;
    cells.Open(String("cells"), File::ModeTemporary);
    cells.WriteI32(1);
    for (int i = 0; i < 3; ++i)
        WriteVector(cells, Vector3D(1, 1, 1));
    cells.WriteF64(1);
    cells.WriteI32(1);
    for (int i = 0; i < 3; ++i)
        cells.WriteI32(1);
    cells.WriteU8(1);
    cells.WriteI32(1);
    cells.WriteU8(7);
    cells.WriteU8(0);
    cells.Seek(0);
    CellSpace::Instance().Restore(cells);
    EXPECT_THROW(CellSpace::Instance().ResolveIds(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Not specified Type of General Object in cell space");
    CellSpace::Instance().Clear();
}

TEST_F(BallSaveTest, ACellCountBeyondTheFileIsAReadError) {
    File cells;
    cells.Open(String("cells"), File::ModeTemporary);
    cells.WriteI32(0);
    for (int i = 0; i < 3; ++i)
        WriteVector(cells, Vector3D());
    cells.WriteF64(0);
    cells.WriteI32(2000000000);
    for (int i = 0; i < 3; ++i)
        cells.WriteI32(0);
    cells.Seek(0);
    EXPECT_THROW(CellSpace::Instance().Restore(cells), File::ReadExcept);
}

// Each ball reads its own extra values: a damaged count of the list once sized a block of that
// many values for every ball first, seconds for a small file.
TEST_F(BallSaveTest, TheListsExtraCountDoesNotSizeTheBallsItReads) {
    MakeModel();
    BallList::Instance().extraCount = 1 << 24;
    SaveModel();
    const auto start = std::chrono::steady_clock::now();
    RestoreModel();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(BallList::Instance().extraCount, 1 << 24);
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        EXPECT_EQ(ball->ExtraValues().Count(), 2);
}

// A damaged file may list a ball in a cell far from it, and a later cycle or a deletion once left
// that entry naming the freed ball: the ball leaves every cell the file lists it in.
TEST_F(BallSaveTest, ARestoredBallLeavesEveryCellTheFileListsItIn) {
    MakeModel();
    // Image flags without a master would keep the ball from "delete".
    BallList::Instance().First()->periodicFlags = 0;
    CellSpace &space = CellSpace::Instance();
    Ball *first = BallList::Instance().Last();
    const int32_t far = space.Grid().cellCount - 1;
    ASSERT_FALSE(first->InCell(far));
    space.AddEntry(far, first);
    SaveModel();
    RestoreModel();
    ASSERT_TRUE(BallList::Instance().Last()->InCell(far));
    EXPECT_EQ(DeleteBalls(nullptr), 2);
    EXPECT_TRUE(CellsNameOnlyListedBalls());
}

// A ball leaves the grid's cells taking its first entry in each: an entry in a list past the grid,
// or a second one in a cell, would outlive it.
TEST_F(BallSaveTest, AnEntryPastTheGridOrTwiceInACellIsCorrupt) {
    for (const bool twice : {false, true}) {
        Clear();
        MakeModel();
        CellSpace &space = CellSpace::Instance();
        Ball *first = BallList::Instance().Last();
        int32_t cell = 0;
        while (!first->InCell(cell))
            ++cell;
        ASSERT_LT(space.Grid().cellCount, space.ListCount());
        space.AddEntry(twice ? cell : space.ListCount() - 1, first);
        SaveModel();
        EXPECT_THROW(RestoreModel(), TVRExcept) << twice;
        EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
        List::FreeIndexTables();
        space.Clear();
        stream.Seek(0);
    }
}

// The fields few models set live in a block a ball gets when one is set: a restore keeps the block
// for any value other than the constructed one, bit for bit, and the ball without one reads zeros.
TEST_F(BallSaveTest, RareFieldsRoundTripBitForBit) {
    Ball *plain = new Ball(Vector3D(0, 0, 0), 1, 1, 0, 0, 1000);
    Ball *hertz = new Ball(Vector3D(3, 0, 0), 1, 2, 1, 0, 1000);
    Ball *signedZero = new Ball(Vector3D(6, 0, 0), 1, 3, 0, 0, 1000);
    Ball *valued = new Ball(Vector3D(9, 0, 0), 1, 4, 0, 0, 1000);
    hertz->MakeRare().shearModulus = 1e9;
    hertz->MakeRare().poisson = 0.3;
    signedZero->MakeRare().poisson = -0.0;
    valued->MakeRare().durvValue.SetFloat(2.5);
    EXPECT_EQ(plain->Rare().shearModulus, 0.0);
    SaveModel();
    RestoreModel();
    std::vector<const Ball *> byId(5);
    for (Ball *b = BallList::Instance().First(); b != nullptr; b = BallList::Next(b))
        byId[static_cast<std::size_t>(b->id)] = b;
    EXPECT_EQ(byId[1]->Rare().poisson, 0.0);
    EXPECT_FALSE(std::signbit(byId[1]->Rare().poisson));
    EXPECT_EQ(byId[2]->Rare().shearModulus, 1e9);
    EXPECT_EQ(byId[2]->Rare().poisson, 0.3);
    EXPECT_TRUE(std::signbit(byId[3]->Rare().poisson));
    EXPECT_EQ(byId[4]->Rare().durvValue.GetFloat(), 2.5);
    EXPECT_EQ(byId[4]->Rare().group, nullptr);
}
