#include "model2d/brick/BrickModel.h"

#include "kernel/core/TVRExcept.h"
#include "model/brick/BrickSaveOf.h"
#include "model/module/ModelServices.h"
#include "tests/model/CommandLine.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

// grn2d's brick-model sections written by hand, field by field, in the layouts of three builds: a
// brick of two disks (0 a source, 1 its image) with one contact and a link each way, over three
// cells along x: a matrix cell, a ball cell (list positions 3 and 0, its own image links) and an
// element cell.
namespace model2d {

namespace {

constexpr int32_t OldBuild = 170;
constexpr int32_t KindsBuild = 183;
constexpr int32_t ThisBuild = 258;
constexpr uint32_t NodeBytes = 98;

struct Damage {
    int32_t ballCount = 2;
    int32_t cellCount = 3;
    int32_t processCount = 1;
    // The list positions of the ball cell's disks.
    int32_t entries[2] = {3, 0};
};

void WriteBall(File &out, int32_t build, int32_t t) {
    for (double value : {0.5, t == 0 ? 0.3 : 3.6, 2.0, 785.4, 1000.0, 1e6, 2e6, 0.5, 0.7})
        out.WriteF64(value);
    out.WriteI32(t == 0 ? 0x03 : 0x12);
    out.WriteI32(-1);
    // The family list of the image, the image list of the source.
    for (int32_t list = 0; list < 2; ++list) {
        const bool has = (list == 0) == (t == 1);
        out.WriteI32(has ? 1 : 0);
        if (has)
            out.WriteI32(1 - t);
    }
    out.WriteF64(t == 0 ? 3e5 : -3e5);
    out.WriteF64(0.0);
    if (build >= 200)
        for (double weight : {0.25, 0.5, 0.0, 0.25})
            out.WriteF64(weight);
}

void WriteSpring(File &out) {
    out.WriteI32(0);
    out.WriteI32(1);
    for (double value : {-1e6, 0.0, -5e5})
        out.WriteF64(value);
}

void WriteLink(File &out, std::initializer_list<int32_t> fields) {
    for (int32_t value : fields)
        out.WriteI32(value);
}

// Node n of a cell: velocity, displacement, position, force, spring force, mass, damping, fixX, fixY.
void WriteNodes(File &out, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        for (int v = 0; v < 5; ++v) {
            out.WriteF64(n);
            out.WriteF64(v);
        }
        out.WriteF64(392.7);
        out.WriteF64(0.7);
        out.WriteU8(1);
        out.WriteU8(0);
    }
}

void WriteSection(File &out, int32_t build, const Damage &damage = {}) {
    const bool old = build < 172;
    const bool tables = build >= 200;
    if (!old) {
        out.WriteF64(1.0);
        out.WriteF64(2.0);
    }
    out.WriteI32(damage.ballCount);
    out.WriteI32(1);
    for (int32_t t = 0; t < 2; ++t)
        WriteBall(out, build, t);
    out.WriteI32(0);
    out.WriteI32(1);
    if (build > 182)
        out.WriteI32(1);
    for (double value : {3e5, 1e6, 2e6, 0.5, 0.0, 0.0, 7.0, -1e6, 0.0, -5e5})
        out.WriteF64(value);
    out.WriteI32(0);
    out.WriteI32(1);
    out.WriteI32(1);
    WriteLink(out, {1, 0, 1, 0});
    WriteLink(out, {0, 1, -1, 0});
    out.WriteF64(0.01);
    out.WriteF64(0.0);
    out.WriteI32(3);
    out.WriteI32(1);
    if (!old) {
        out.WriteU8(1);
        WriteSpring(out);
    }
    out.WriteI32(damage.cellCount);
    // Matrix cell: its two nodes; the model's springs and links (old: its own springs).
    out.WriteI32(2);
    out.WriteI32(0);
    out.WriteU8(1);
    WriteNodes(out, 2);
    if (old) {
        out.WriteU8(1);
        WriteSpring(out);
        out.WriteU8(0);
    } else {
        out.WriteI32(1);
        out.WriteU8(0);
        out.WriteI32(1);
        out.WriteI32(1);
        if (tables)
            out.WriteU8(0);
    }
    // Ball cell: a disk at list position 3 and an empty entry; its own image link, cut.
    out.WriteI32(1);
    out.WriteI32(0);
    out.WriteU8(0);
    if (old)
        out.WriteU8(0);
    else
        out.WriteI32(0);
    out.WriteU8(1);
    for (int32_t entry : damage.entries)
        out.WriteI32(entry);
    if (!old) {
        out.WriteI32(2);
        WriteLink(out, {1, -1, 1, 0});
        out.WriteI32(1);
        if (tables)
            out.WriteU8(0);
    }
    // Element cell: four corner nodes (old: a node per brick disk) and its neighbours.
    out.WriteI32(4);
    out.WriteI32(0);
    out.WriteU8(1);
    WriteNodes(out, old ? 2 : 4);
    if (old) {
        out.WriteU8(0);
        out.WriteU8(0);
    } else {
        out.WriteI32(0);
        out.WriteU8(0);
        out.WriteI32(0);
        out.WriteI32(0);
        if (tables) {
            out.WriteU8(1);
            for (int32_t n = 0; n < 8; ++n)
                out.WriteI32(n == 3 ? 1 : -1);
        }
    }
    out.WriteI32(damage.processCount);
    out.WriteI32(0);
    if (old) {
        out.WriteU8(1);
        WriteSpring(out);
        return;
    }
    out.WriteU8(1);
    if (build > 182) {
        out.WriteI32(3);
        out.WriteI32(0);
        for (double value : {12.0, 0.0, 0.0, 0.0})
            out.WriteF64(value);
    }
    if (tables) {
        out.WriteU8(1);
        for (int32_t n = 0; n < 64; ++n) {
            out.WriteI32(n / 8);
            out.WriteI32(n % 8);
            out.WriteF64(n % 9 == 0 ? 1e5 : 0.0);
        }
    }
}

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PlaneBrickSaveTest : public PlaneFixture {
protected:
    void TearDown() override {
        SetRestoredFile(310, ThisBuild);
        PlaneFixture::TearDown();
    }
    // The section written for the build, read back into the model; the stream must be used up.
    void Restore(BrickModel &model, int32_t build, const Damage &damage = {}) {
        {
            auto out = file.Writer();
            WriteSection(*out, build, damage);
        }
        SetRestoredFile(310, build);
        auto in = file.Reader();
        BrickSaveOf<Dim2>::Restore(model, *in);
        char rest;
        EXPECT_FALSE(in->TryRead(&rest, 1)) << build;
    }
    // The restore's error line, "" when it succeeds.
    std::string RestoreError(BrickModel &model, int32_t build, const Damage &damage) {
        try {
            Restore(model, build, damage);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }

    TempSaveFile file{"plane_brick.sav"};
};

} // namespace

TEST_F(PlaneBrickSaveTest, EachBuildsLayoutRestoresTheFieldsItHolds) {
    for (const int32_t build : {OldBuild, KindsBuild, ThisBuild}) {
        SCOPED_TRACE(build);
        const bool old = build == OldBuild;
        BrickModel model;
        try {
            Restore(model, build);
        } catch (const TVRExcept &) {
            ADD_FAILURE() << LastErrorText();
            continue;
        }
        EXPECT_EQ(model.origin, old ? Vector2D() : Vector2D(1, 2));
        ASSERT_EQ(model.ballCount, 2);
        EXPECT_EQ(model.balls[1].position, Vector2D(3.6, 2));
        EXPECT_EQ(model.balls[0].density, 1000.0);
        EXPECT_EQ(model.balls[0].ks, 1e6);
        EXPECT_EQ(model.balls[1].siblings, std::vector<int32_t>{0});
        EXPECT_EQ(model.balls[0].images, std::vector<int32_t>{1});
        EXPECT_EQ(model.balls[0].force, Vector2D(3e5, 0));
        EXPECT_EQ(model.balls[0].weights[1], build >= 200 ? 0.5 : 0.0);
        ASSERT_EQ(model.contactCount, 1);
        EXPECT_EQ(model.contacts[0].kind, build > 182 ? 1 : 0);
        EXPECT_EQ(model.contacts[0].shearForce, 7.0);
        EXPECT_EQ(model.contacts[0].stiffness[2], -5e5);
        EXPECT_EQ(model.masterPairs->at(0).dx, -1);
        EXPECT_EQ(model.captureTimestep, 0.01);
        EXPECT_EQ(model.nx * model.ny * model.nz, 3);
        // The larger link count and two spare records, in every cell whatever the layout.
        EXPECT_EQ(model.itemCapacity, 3);
        ASSERT_EQ(model.CellCount(), 3);
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(model.Cell(c)->items.size(), 3u) << c;
        const auto &matrix = *model.Cell(0);
        ASSERT_EQ(matrix.nodeCount, 2);
        EXPECT_EQ(matrix.nodes[1].internalForce, Vector2D(1, 4));
        EXPECT_EQ(matrix.nodes[0].mass, 392.7);
        EXPECT_EQ(matrix.nodes[0].fix[0], 1);
        EXPECT_EQ(matrix.nodes[0].fix[1], 0);
        ASSERT_NE(matrix.matrixContacts, nullptr);
        EXPECT_EQ(matrix.matrixContacts->at(0).stiffness[0], -1e6);
        EXPECT_EQ(matrix.matrixContacts == model.matrixContacts, !old) << "the model's springs shared";
        EXPECT_EQ(matrix.imagePairs == model.imagePairs && matrix.imagePairs != nullptr, !old);
        const auto &balls = *model.Cell(1);
        EXPECT_EQ(balls.ballPositions, (std::vector<uint32_t>{3, 0}));
        EXPECT_EQ(balls.imagePairs != nullptr && balls.imagePairs != model.imagePairs, !old);
        if (!old) {
            EXPECT_EQ(balls.imagePairs->at(0).partner, -1);
        }
        // Old cells have no links; an element node per brick disk.
        EXPECT_EQ(balls.masterPairs != nullptr, !old);
        EXPECT_EQ(model.Cell(2)->nodeCount, old ? 2 : 4);
        EXPECT_EQ(model.Cell(2)->neighbours, build >= 200
                                                 ? (std::vector<int32_t>{-1, -1, -1, 1, -1, -1, -1, -1})
                                                 : std::vector<int32_t>{});
        EXPECT_EQ(model.matrixActive, old ? 0 : 1);
        EXPECT_EQ(model.periodicCounts[0], build > 182 ? 3 : 0);
        EXPECT_EQ(model.periodicLengths[0], build > 182 ? 12.0 : 0.0);
        EXPECT_EQ(model.stiffness.size(), build >= 200 ? 64u : 0u);
        EXPECT_EQ(model.processorCount, 1);
        EXPECT_EQ(model.ownCells.size(), 3u);
    }
}

// What this build writes is the current layout field by field: the hand-written section comes back
// byte for byte, the nodes 98 bytes each. (Its disks, not re-linked here, are none.)
TEST_F(PlaneBrickSaveTest, TheCurrentLayoutIsWrittenByteForByte) {
    BrickModel model;
    Restore(model, ThisBuild, Damage{.entries = {0, 0}});
    const std::string written = FileBytes(file.path);
    TempSaveFile again("plane_brick_again.sav");
    {
        auto out = again.Writer();
        BrickSaveOf<Dim2>::Save(model, *out);
    }
    EXPECT_EQ(FileBytes(again.path), written);
    // The first node of the matrix cell follows the origin, counts, two disk records of 140 bytes,
    // the contact of 96, the link counts and two links, the capture step and its reserve, nx, ny,
    // the springs, the cell count, kind, owner and the nodes byte.
    const std::size_t node = 16 + 8 + 2 * 140 + 96 + 8 + 32 + 16 + 8 + (1 + 32) + 4 + 8 + 1;
    const auto F64 = [&](std::size_t at) {
        double value;
        written.copy(reinterpret_cast<char *>(&value), 8, at);
        return value;
    };
    EXPECT_EQ(F64(node + 8 * 11), 0.7);
    EXPECT_EQ(written[node + 96], 1);
    EXPECT_EQ(written[node + 97], 0);
    EXPECT_EQ(F64(node + NodeBytes + 8 * 2), 1.0) << "the second node's displacement x";
}

// A damaged count is refused before it sizes anything, with the file's name.
TEST_F(PlaneBrickSaveTest, ADamagedCountIsAReadErrorOfTheFile) {
    const struct {
        const char *what;
        Damage damage;
    } cases[] = {{"ballCount -1", Damage{.ballCount = -1}},
                 {"ballCount beyond the file", Damage{.ballCount = 1 << 30}},
                 {"cellCount not nx ny", Damage{.cellCount = 4}},
                 {"cellCount -3", Damage{.cellCount = -3}}};
    for (const auto &c : cases) {
        BrickModel model;
        const std::string error = RestoreError(model, ThisBuild, c.damage);
        EXPECT_NE(error.find("Error reading file"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("plane_brick.sav"), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(model.cells.empty()) << c.what;
        if (c.damage.ballCount < 0) {
            EXPECT_TRUE(model.balls.empty()) << c.what;
        }
    }
}

// The saved job size matters only for a model that runs on several processes; the model takes this
// job's size.
TEST_F(PlaneBrickSaveTest, AMultiProcessorModelNeedsAJobOfItsSize) {
    BrickModel alone;
    EXPECT_EQ(RestoreError(alone, ThisBuild, Damage{.processCount = 2}), "");
    EXPECT_EQ(alone.processorCount, 1);
    ModelState::Instance().brickOn = 1;
    BrickModel parallel;
    EXPECT_EQ(RestoreError(parallel, ThisBuild, Damage{.processCount = 2}),
              "Unable to agree on number of processors");
}

// Cells of the old layout have no links, yet the brick phases step them on one process: their
// item buffers exist and nothing is packed for them.
TEST_F(PlaneBrickSaveTest, AnOldLayoutModelCycles) {
    BrickModel model;
    Restore(model, OldBuild);
    ModelState &state = ModelState::Instance();
    state.brickOn = 1;
    state.timestep = 0.01;
    BrickSaveOf<Dim2>::Relink(model);
    CommandLine line("");
    for (int step = 0; step < 10; ++step) {
        double sum = 0.0;
        int32_t count = 0;
        model.ClearItemCounts();
        model.VelocityPhase(sum, count, line.console);
        model.ForcePhase(line.console);
    }
    EXPECT_EQ(line.terminal.output, "");
    EXPECT_TRUE(model.Cell(1)->balls[0] == nullptr && model.Cell(1)->balls[1] == nullptr);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(model.Cell(c)->itemCount, 0) << c;
}

} // namespace model2d
