/*
 * Writes brick-model sections field by field in the layouts of three builds, restores each into a
 * new model and checks what arrived. WriteSection calls the smaller writers in file order, and the
 * build number decides which fields go out. The section does not name its build, so Restore has to
 * announce it through SetRestoredFile before the model reads. A field written but not read, or the
 * reverse, shifts everything after it.
 */
#include "model/brick/BrickModel.h"

#include "kernel/core/TVRExcept.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"

#include <gtest/gtest.h>

// Brick-model sections written by hand in the layouts of older builds: a brick of two balls (0 a
// master, 1 its image) with one contact and a pair each way, in a matrix cell and a ball cell.
namespace {

// The builds fall on different sides of the layout changes: 170 is below the limit of 171 for the
// old layout, 190 has the contact kinds and periodic counts that start at 183, and 200 adds
// weights, neighbours and the stiffness table.
constexpr int32_t OldBuild = 170;
constexpr int32_t KindsBuild = 190;
constexpr int32_t TablesBuild = 200;

struct Damage {
    int32_t sibling = 0;
};

void WriteList(File &out, std::initializer_list<int32_t> list) {
    // The count goes first, so an empty list still takes four bytes.
    out.WriteI32(static_cast<int32_t>(list.size()));
    for (int32_t value : list)
        out.WriteI32(value);
}

void WriteBall(File &out, int32_t build, int32_t t, const Damage &damage) {
    out.WriteF64(0.5);
    WriteVector(out, Vector3D(0.3 + 4 * t, 1, 2));
    for (double value : {523.6, 1000.0, 1e6, 2e6, 0.5, 0.7})
        out.WriteF64(value);
    out.WriteI32(t == 0 ? 0x03 : 0x12);
    out.WriteI32(-1);
    // Siblings are written before images: ball 1 points back at its master, ball 0 forward to its
    // image.
    if (t == 1)
        WriteList(out, {damage.sibling});
    else
        WriteList(out, {});
    if (t == 0)
        WriteList(out, {1});
    else
        WriteList(out, {});
    WriteVector(out, Vector3D(3e5 * (t == 0 ? 1 : -1), 0, 0));
    if (build >= TablesBuild)
        for (int n = 0; n < 8; ++n)
            out.WriteF64(0.125);
}

void WriteMatrixContact(File &out) {
    out.WriteI32(0);
    out.WriteI32(1);
    // The terms run xx, xy, yy, xz, yz, zz, so a normal along x gives -1e6 in xx and -5e5 in yy
    // and zz.
    for (double value : {-1e6, 0.0, -5e5, 0.0, 0.0, -5e5})
        out.WriteF64(value);
}

void WriteNodes(File &out, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        // The y component is the vector's place among the five, which exposes swapped fields: node
        // 1's internal force, the fifth, must come back as (1, 4, 1).
        for (int v = 0; v < 5; ++v)
            WriteVector(out, Vector3D(n, v, 1));
        out.WriteF64(523.6);
        out.WriteF64(0.7);
        for (uint8_t fix : {1, 0, 0})
            out.WriteU8(fix);
    }
}

void WriteSection(File &out, int32_t build, const Damage &damage = {}) {
    const bool old = build <= 171;
    if (!old)
        WriteVector(out, Vector3D(1, 2, 3));
    out.WriteI32(2);
    out.WriteI32(1);
    for (int32_t t = 0; t < 2; ++t)
        WriteBall(out, build, t, damage);
    out.WriteI32(0);
    out.WriteI32(1);
    if (build >= 183)
        out.WriteI32(1);
    for (double value : {3e5, 5e5, 1e6, 0.5, 0.0, 0.0})
        out.WriteF64(value);
    WriteVector(out, Vector3D());
    for (double value : {-1e6, 0.0, -5e5, 0.0, 0.0, -5e5})
        out.WriteF64(value);
    out.WriteI32(0);
    out.WriteI32(1);
    out.WriteI32(1);
    // Five numbers make a pair, ball, partner, dx, dy, dz: the image pair 1 to 0 with dx 1, then
    // the master pair 0 to 1 with dx -1.
    for (int32_t value : {1, 0, 1, 0, 0, 0, 1, -1, 0, 0})
        out.WriteI32(value);
    out.WriteF64(0.01);
    out.WriteF64(0.0);
    for (int32_t size : {2, 1, 1})
        out.WriteI32(size);
    if (!old) {
        out.WriteU8(1);
        WriteMatrixContact(out);
    }
    out.WriteI32(2);
    // Cell 0: matrix, its nodes, the model's contacts and pairs; cell 1: balls at list positions 3
    // and 0 (deleted), its own copy of the image pairs.
    out.WriteI32(BrickCell::Matrix);
    out.WriteI32(0);
    out.WriteU8(1);
    WriteNodes(out, 2);
    // The old layout stores the contacts in the cell itself. Later ones store a number: 1 for the
    // model's array, 2 for a copy that follows, 0 for none.
    if (old) {
        out.WriteU8(1);
        WriteMatrixContact(out);
        out.WriteU8(0);
    } else {
        out.WriteI32(1);
        out.WriteU8(0);
        out.WriteI32(1);
        out.WriteI32(1);
        if (build >= TablesBuild) {
            out.WriteU8(1);
            // One entry for each place around the cell, 3 * 3 * 3 - 1 = 26, with -1 where there is
            // no cell.
            for (int n = 0; n < 26; ++n)
                out.WriteI32(n == 0 ? 1 : -1);
        }
    }
    out.WriteI32(BrickCell::Balls);
    out.WriteI32(0);
    out.WriteU8(0);
    if (old)
        out.WriteU8(0);
    else
        out.WriteI32(0);
    out.WriteU8(1);
    out.WriteI32(3);
    out.WriteI32(0);
    if (!old) {
        out.WriteI32(2);
        for (int32_t value : {1, -1, 1, 0, 0})
            out.WriteI32(value);
        out.WriteI32(1);
        if (build >= TablesBuild)
            out.WriteU8(0);
    }
    out.WriteI32(1);
    out.WriteI32(0);
    // The old layout ends with the contact array that later ones put ahead of the cells.
    if (old) {
        out.WriteU8(1);
        WriteMatrixContact(out);
        return;
    }
    out.WriteU8(1);
    if (build >= 183) {
        for (int32_t count : {2, 0, 0})
            out.WriteI32(count);
        WriteVector(out, Vector3D(8, 0, 0));
        WriteVector(out, Vector3D());
    }
    if (build >= TablesBuild) {
        out.WriteU8(1);
        // A 24 by 24 table in row order. n % 25 is 0 on the diagonal alone: n = 25 is row 1,
        // column 1.
        for (int32_t n = 0; n < 576; ++n) {
            out.WriteI32(n / 24);
            out.WriteI32(n % 24);
            out.WriteF64(n % 25 == 0 ? 1e5 : 0.0);
        }
    }
}

class BrickSaveTest : public ModelFixture {
protected:
    void TearDown() override {
        // Restore leaves an old build number set, and later tests would read by it.
        SetRestoredFile(310, 258);
        ModelFixture::TearDown();
    }
    // The section written for the build, read back into a new model; the stream must be used up.
    void Restore(BrickModel &model, int32_t build, const Damage &damage = {}) {
        TempSaveFile file("brick.sav");
        {
            // The inner scope closes the writer, so that its buffered bytes are in the file before
            // the reader opens it.
            auto out = file.Writer();
            WriteSection(*out, build, damage);
        }
        SetRestoredFile(310, build);
        auto in = file.Reader();
        model.Restore(*in);
        char rest;
        EXPECT_FALSE(in->TryRead(&rest, 1)) << build;
    }
};

} // namespace

TEST_F(BrickSaveTest, EachBuildsLayoutRestoresTheFieldsItHolds) {
    for (const int32_t build : {OldBuild, KindsBuild, TablesBuild}) {
        SCOPED_TRACE(build);
        BrickModel model;
        try {
            Restore(model, build);
        } catch (const TVRExcept &) {
            ADD_FAILURE() << LastErrorText();
            // After a throw the model may be half read, so its fields are not checked, but the
            // next build still runs.
            continue;
        }
        EXPECT_EQ(model.origin, build > 171 ? Vector3D(1, 2, 3) : Vector3D());
        ASSERT_EQ(model.ballCount, 2);
        EXPECT_EQ(model.balls[1].siblings, std::vector<int32_t>{0});
        EXPECT_EQ(model.balls[0].force, Vector3D(3e5, 0, 0));
        EXPECT_EQ(model.balls[0].weights[7], build >= TablesBuild ? 0.125 : 0.0);
        EXPECT_EQ(model.contacts[0].kind, build >= 183 ? 1 : 0);
        EXPECT_EQ(model.contacts[0].stiffness[2], -5e5);
        EXPECT_EQ(model.masterPairs->at(0).dx, -1);
        EXPECT_EQ(model.itemCapacity, 1);
        ASSERT_EQ(model.CellCount(), 2);
        // Every cell can take the exchange's records, also one of the old layout.
        for (int32_t c = 0; c < 2; ++c)
            EXPECT_EQ(model.Cell(c)->items.size(), 1u) << c;
        const BrickCell &matrix = *model.Cell(0);
        ASSERT_EQ(matrix.nodeCount, 2);
        EXPECT_EQ(matrix.nodes[1].internalForce, Vector3D(1, 4, 1));
        EXPECT_EQ(matrix.nodes[0].fix[0], 1);
        ASSERT_NE(matrix.matrixContacts, nullptr);
        EXPECT_EQ(matrix.matrixContacts->at(0).stiffness[0], -1e6);
        EXPECT_EQ(matrix.matrixContacts == model.matrixContacts, build > 171) << "the model's array shared";
        // Before the relink the ball cell holds list positions.
        const BrickCell &balls = *model.Cell(1);
        EXPECT_EQ(balls.ballPositions, (std::vector<uint32_t>{3, 0}));
        EXPECT_EQ(balls.imagePairs != nullptr && balls.imagePairs != model.imagePairs, build > 171);
        EXPECT_EQ(matrix.neighbours.size(), build >= TablesBuild ? 26u : 0u);
        EXPECT_EQ(model.periodicCounts[0], build >= 183 ? 2 : 0);
        EXPECT_EQ(model.stiffness.size(), build >= TablesBuild ? 576u : 0u);
        EXPECT_EQ(model.processorCount, 1);
    }
}

TEST_F(BrickSaveTest, ADamagedSectionIsAReadError) {
    BrickModel model;
    try {
        // With two balls the valid indexes are 0 and 1, so a sibling of 5 has to be refused.
        Restore(model, TablesBuild, Damage{5});
        ADD_FAILURE() << "a sibling outside the balls was read";
    } catch (const TVRExcept &) {
        EXPECT_NE(std::string(LastErrorText()).find("Error reading file"), std::string::npos)
            << LastErrorText();
    }
}
