/*
 * Checks how the model state is written and read with two-component vectors, both as a file record
 * and as a broadcast between processes. The file tests save a filled state to a temporary file,
 * declare which version and build the file has, and restore it into a fresh state; that
 * declaration decides which items are read. The broadcast test sends a state through a loopback
 * transport and checks the shape of the messages as well as the values.
 */
#include "kernel/file/File.h"
#include "model/brick/multi/BrickWire.h"
#include "model/module/ModelServices.h"
#include "model2d/Dim2.h"
#include "tests/model/brick/multi/LoopbackTransport.h"
#include "tests/model2d/PlaneFixture.h"

#include <vector>

// The one model state of both programs, as grn2d saves and broadcasts it: its four model-wide vectors
// with two components.
namespace {

class PlaneModelStateTest : public PlaneFixture {
protected:
    void TearDown() override {
        // The version is global and one test sets an old one, which later restores would otherwise
        // go by.
        SetRestoredFile(310, 258);
        PlaneFixture::TearDown();
    }

    static void Fill(ModelState &s) {
        // The third components stay zero because a plane record has no room for them; another
        // value would not survive the round trip.
        s.gravity = Vector3D(1, -10, 0);
        s.periodicLow = Vector3D(-1, -2, 0);
        s.periodicHigh = Vector3D(1, 2, 0);
        s.periodicExtra = Vector3D(4, 5, 0);
        s.viscousNoTension = 1;
        s.viscousTimestepFactor = 3;
        s.viscousMode = 1;
        s.mechanicalOn = 0;
        s.periodicOn = 1;
        s.brickOn = 1;
        s.meanContactForce = 7;
        s.solveRatioMode = 1;
        s.pipeResistance = 9;
    }

    // The state saved and read back into read as a file of (v, b).
    static void RoundTrip(const ModelState &written, ModelState &read, int32_t v, int32_t b,
                          int64_t *length = nullptr) {
        File stream;
        stream.Open(String("state"), File::ModeTemporary);
        written.Save(stream, BrickSectionOf<Dim2>());
        stream.Flush();
        if (length != nullptr)
            *length = stream.Size();
        stream.Seek(0);
        // The version must be set before Restore, which goes by it to choose the items it reads.
        SetRestoredFile(v, b);
        read.Restore(stream, BrickSectionOf<Dim2>());
    }
};

} // namespace

TEST_F(PlaneModelStateTest, TheRecordHoldsTwoComponentVectors) {
    ModelState written(nullptr);
    Fill(written);
    // Fill turns the brick flag on; the length of 313 and the byte offsets used in the next test
    // hold with it off.
    written.brickOn = 0;
    int64_t length = 0;
    ModelState read(nullptr);
    RoundTrip(written, read, 310, 258, &length);
    // The 32 bytes of difference are one double of 8 bytes for each of the four vectors.
    EXPECT_EQ(length, 313) << "grn3d's record is 345: four vectors of three components";
    EXPECT_EQ(read.gravity, written.gravity);
    EXPECT_EQ(read.periodicLow, written.periodicLow);
    EXPECT_EQ(read.periodicHigh, written.periodicHigh);
    EXPECT_EQ(read.periodicExtra, written.periodicExtra);
    EXPECT_EQ(read.displayTarget, nullptr);
    EXPECT_EQ(read.pipeResistance, 9.0);
}

TEST_F(PlaneModelStateTest, TheGatesOfAnOlderFile) {
    ModelState written(nullptr);
    Fill(written);
    written.brickOn = 0;
    File full;
    full.Open(String("full"), File::ModeTemporary);
    written.Save(full, BrickSectionOf<Dim2>());
    full.Flush();
    // The offsets below are positions in this exact layout, so a record of another length must
    // stop the test here.
    ASSERT_EQ(full.Size(), 313u);
    std::vector<uint8_t> bytes(313);
    full.Seek(0);
    for (uint8_t &byte : bytes)
        byte = full.ReadU8();
    // The record as version 3.0, build 170 wrote it: up to the no-tension flag, the mechanical flag,
    // the ratio items and the pipe resistance; no time-step factor, mode, periodic, brick or fluid
    // items.
    File old;
    old.Open(String("old"), File::ModeTemporary);
    const auto copy = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            old.WriteU8(bytes[i]);
    };
    // The ranges exclude their end. They keep 196 + 1 + 44 + 8 = 249 bytes; the 64 left out belong
    // to items the older file lacks.
    copy(0, 196);
    copy(208, 209);
    copy(259, 303);
    copy(304, 312);
    old.Seek(0);
    SetRestoredFile(300, 170);
    ModelState read(nullptr);
    read.Restore(old, BrickSectionOf<Dim2>());
    EXPECT_EQ(read.viscousNoTension, 1);
    // Items absent from the file get their defaults, not the 3 and 1 that were written; the
    // default factor is 1, not 0.
    EXPECT_EQ(read.viscousTimestepFactor, 1.0);
    EXPECT_EQ(read.viscousMode, 0);
    EXPECT_EQ(read.mechanicalOn, 0);
    EXPECT_EQ(read.periodicOn, 0);
    EXPECT_EQ(read.brickOn, 0);
    EXPECT_EQ(read.periodicLow, Vector3D());
    // These values are stored behind the left-out items, so reading one item too many or too few
    // would shift the bytes and spoil them.
    EXPECT_EQ(read.meanContactForce, 7.0);
    EXPECT_EQ(read.solveRatioMode, 1);
    EXPECT_EQ(read.pipeResistance, 9.0);
    uint8_t extra;
    EXPECT_FALSE(old.TryRead(&extra, 1)) << "the restore reads exactly the old record";
}

TEST_F(PlaneModelStateTest, ACurrentFileReadsEveryItem) {
    ModelState written(nullptr);
    Fill(written);
    written.brickOn = 0;
    ModelState read(nullptr);
    // Version 309 with build 258 already holds the items the older file lacks, so they come back
    // as written and not as defaults.
    RoundTrip(written, read, 309, 258);
    EXPECT_EQ(read.viscousTimestepFactor, 3.0);
    EXPECT_EQ(read.viscousMode, 1);
    EXPECT_EQ(read.mechanicalOn, 0);
    EXPECT_EQ(read.periodicOn, 1);
    EXPECT_EQ(read.periodicExtra, written.periodicExtra);
    EXPECT_EQ(read.meanContactForce, 7.0);
    EXPECT_EQ(read.solveRatioMode, 1);
    EXPECT_EQ(read.pipeResistance, 9.0);
}

TEST_F(PlaneModelStateTest, ResetKeepsMaxBallsAndADiskSetsTheTolerance) {
    ModelState &state = ModelState::Instance();
    state.maxBalls = 1000;
    state.tolerance = 3.0;
    state.Reset();
    EXPECT_EQ(state.maxBalls, 1000);
    EXPECT_EQ(state.tolerance, 0.0);
    // Reset has cleared the tolerance; constructing a disk sets it again.
    new model2d::Ball(Vector2D(0, 0), 2.0, 1, 0, 0, 1.0);
    EXPECT_EQ(state.tolerance, 0.5);
    // The state is shared and Reset keeps this limit, so it has to be put back by hand or it would
    // reach later tests.
    state.maxBalls = 0;
}

TEST_F(PlaneModelStateTest, TheBroadcastSendsTwoDoublesPerVector) {
    ModelState sent(nullptr);
    Fill(sent);
    sent.maxBalls = 77;
    sent.diskThickness = 0.5;
    sent.tolerance = 0.1;
    sent.toleranceFactor = 0.3;
    sent.givenTimestep = 1e-4;
    sent.maxTimestep = 1e-3;
    sent.time = 2.5;
    sent.timestep = 1e-5;
    sent.safetyFactor = 0.8;
    sent.viscousNormal = 0.2;
    sent.viscousShear = 0.1;
    LoopbackTransport transport;
    BrickWire out(transport, 1);
    sent.Broadcast(out);
    // Each entry gives the type and count of one message, and the receiver must take them in the
    // same order. The integer is maxBalls, the ten single doubles are the fields in the loop
    // below, and the three pairs are gravity and the two periodic corners.
    EXPECT_EQ(transport.shape, "i1 d1 d1 d1 d2 d1 d1 d1 d1 d1 d1 d1 d2 d2");
    ModelState received(nullptr);
    BrickWire in(transport);
    received.Receive(in);
    EXPECT_EQ(received.maxBalls, 77);
    for (double ModelState::*field :
         {&ModelState::diskThickness, &ModelState::tolerance, &ModelState::toleranceFactor,
          &ModelState::givenTimestep, &ModelState::maxTimestep, &ModelState::time, &ModelState::timestep,
          &ModelState::safetyFactor, &ModelState::viscousNormal, &ModelState::viscousShear})
        EXPECT_EQ(received.*field, sent.*field);
    EXPECT_EQ(received.gravity, sent.gravity);
    EXPECT_EQ(received.periodicLow, sent.periodicLow);
    EXPECT_EQ(received.periodicHigh, sent.periodicHigh);
}
