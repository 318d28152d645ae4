#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

namespace {

class ClumpSaveTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        stream.Open(String("clumps"), File::ModeTemporary);
    }
    void TearDown() override {
        SetRestoredFile(310, 258);
        ModelFixture::TearDown();
    }

    // The balls and clumps sections as the model writes them, then read back into an empty model.
    void SaveAndRestore() {
        List::NumberAll();
        BallList::Instance().SaveSection(stream);
        ClumpList::Instance().SaveSection(stream);
        stream.Seek(0);
        Clear();
        BallList::Instance().RestoreSection(stream);
        ClumpList::Instance().RestoreSection(stream);
        BallList::Instance().RelinkAll();
        ClumpList::Instance().RelinkSection();
        List::FreeIndexTables();
    }

    File stream;
};

} // namespace

TEST_F(ClumpSaveTest, RoundTripKeepsMembersFieldsAndExtras) {
    ClumpList::Instance().SetExtraCount(1);
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(3, 0, 0), 1.0, 2);
    LoneBall(Vector3D(9, 0, 0), 1.0, 3);
    Clump *clump = new Clump(7);
    clump->AddBall(*a);
    clump->AddBall(*b);
    clump->permanent = 1;
    clump->full = 1;
    clump->forceScale = 12.5;
    clump->spin = Vector3D(0, 0, 0.25);
    clump->rotation[2] = Vector3D(0, 0.5, 1);
    clump->SetFix(5, 1);
    clump->extras.At(0).SetInt(9);
    new Clump(3);
    SaveAndRestore();
    ClumpList &list = ClumpList::Instance();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.highestId, 7);
    EXPECT_EQ(list.extraCount, 1);
    Clump *restored = FindClump(7);
    ASSERT_NE(restored, nullptr);
    Ball *ra = FindBall(1);
    Ball *rb = FindBall(2);
    EXPECT_EQ(restored->firstBall, rb);
    EXPECT_EQ(rb->nextInClump, ra);
    EXPECT_EQ(ra->clump, restored);
    EXPECT_EQ(FindBall(3)->clump, nullptr);
    EXPECT_EQ(restored->permanent, 1);
    EXPECT_EQ(restored->full, 1);
    EXPECT_EQ(restored->forceScale, 12.5);
    EXPECT_EQ(restored->spin, Vector3D(0, 0, 0.25));
    EXPECT_EQ(restored->rotation[2], Vector3D(0, 0.5, 1));
    EXPECT_EQ(restored->spinFixed[1], 1);
    EXPECT_EQ(restored->centre, Vector3D(1.5, 0, 0));
    EXPECT_EQ(restored->extras.At(0).GetIntInRange(0, 100), 9);
}

// Older files lack the permanent flag (before build 62) and the force scale (version 3.00 before
// build 159, later versions before build 161).
TEST_F(ClumpSaveTest, RestoreGates) {
    const struct {
        int32_t version, build;
        bool permanent, forceScale;
    } cases[] = {{309, 61, false, false}, {300, 62, true, false},  {300, 158, true, false},
                 {300, 159, true, true},  {309, 160, true, false}, {309, 161, true, true}};
    for (const auto &c : cases) {
        File file;
        file.Open(String("gates"), File::ModeTemporary);
        file.WriteI32(0);
        for (int i = 0; i < 4; ++i)
            WriteVector(file, Vector3D(i, 0, 0));
        file.WriteF64(2.0);
        file.WriteF64(1.0);
        file.WriteI32(4);
        file.WriteF64(0.7);
        file.WriteI32(10);
        file.WriteI32(3);
        file.WriteU8(1);
        if (c.permanent)
            file.WriteU8(1);
        for (int i = 0; i < 3; ++i)
            file.WriteU8(0);
        file.WriteI32(0);
        file.WriteI32(0); // no extras
        for (int i = 0; i < 6; ++i)
            file.WriteF64(i);
        WriteVector(file, Vector3D(0, 0, 5));
        for (int i = 0; i < 3; ++i)
            WriteVector(file, Vector3D(1, 1, i));
        file.WriteU8(0);
        file.WriteU8(1);
        file.WriteU8(0);
        if (c.forceScale)
            file.WriteF64(8.0);
        file.Seek(0);
        SetRestoredFile(c.version, c.build);
        std::unique_ptr<Clump> clump(Clump::Empty());
        clump->Restore(file);
        const std::string label = std::to_string(c.version) + "/" + std::to_string(c.build);
        EXPECT_EQ(clump->permanent, c.permanent ? 1 : 0) << label;
        EXPECT_EQ(clump->forceScale, c.forceScale ? 8.0 : 0.0) << label;
        EXPECT_EQ(clump->id, 4) << label;
        EXPECT_EQ(clump->inertia[5], 5.0) << label;
        EXPECT_EQ(clump->spinFixed[1], 1) << label;
        uint8_t more;
        EXPECT_FALSE(file.TryRead(&more, 1)) << label;
    }
}

// A member chain that does not match the balls' clump links would be walked wrongly or for ever:
// the restore stops, and the model's reset then frees everything without walking it.
TEST_F(ClumpSaveTest, AChainThatDoesNotMatchItsBallsIsRefused) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(3, 0, 0), 1.0, 2);
    Clump *clump = new Clump(0);
    clump->AddBall(*a);
    clump->AddBall(*b);
    a->nextInClump = b; // a loop: b -> a -> b
    EXPECT_THROW(SaveAndRestore(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
    List::FreeIndexTables();
    Clear();
    EXPECT_EQ(ClumpList::Instance().Count(), 0);
}

// A ball in no clump that names a next member: the link would outlive that ball once it is deleted
// (a damaged file, found by fuzzing: deleting the named ball, then saving, read freed memory).
TEST_F(ClumpSaveTest, ANextMemberOfABallInNoClumpIsRefused) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(3, 0, 0), 1.0, 2);
    b->nextInClump = a;
    EXPECT_THROW(SaveAndRestore(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
    List::FreeIndexTables();
    Clear();
    EXPECT_EQ(BallList::Instance().Count(), 0);
}
