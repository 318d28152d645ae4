/*
 * Writes a ModelState to a temporary file and reads it back under chosen version and build
 * numbers, to check which entries the restore takes and what the others become. The version and
 * build are global and set through SetRestoredFile, which has to be called before Restore;
 * TearDown puts back the pair used for a full round trip. The sequence is fill, save, rewind, set
 * the version, restore. Values that differ from the defaults make a skipped entry stand out from
 * one that was read.
 */
#include "model/cycle/ModelState.h"

#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/dimension/Dim3.h"
#include "model/module/ModelServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every saved field, as doubles, in the order of the save layout.
std::vector<double> SavedFields(const ModelState &s) {
    // Converting everything to double allows one vector comparison, and the 32-bit integers
    // convert exactly. Each periodic vector gives one component, a different axis each time; with
    // the scrambled values these are -1, 2 and 6, so vectors swapped with one another would show.
    return {double(s.energyOn),
            double(s.stepCount),
            s.gravity.x,
            s.gravity.y,
            s.gravity.z,
            s.time,
            s.timestep,
            s.safetyFactor,
            s.givenTimestep,
            s.defaultTimestep,
            s.maxTimestep,
            s.timestepScale,
            double(s.timestepMode),
            double(s.dtInterval),
            double(s.dtDue),
            s.localDamping,
            s.maxContactForce,
            s.maxUnbalanced,
            s.meanUnbalanced,
            s.tolerance,
            s.toleranceFactor,
            s.kineticEnergy,
            s.frictionEnergy,
            s.boundaryWork,
            s.bodyWork,
            double(s.displayKind),
            s.diskThickness,
            double(s.genError),
            double(s.staticMode),
            double(s.plotInterval),
            double(s.wallsMapped),
            s.viscousNormal,
            s.viscousShear,
            double(s.viscousNoTension),
            s.viscousTimestepFactor,
            double(s.viscousMode),
            double(s.mechanicalOn),
            double(s.periodicOn),
            double(s.brickOn),
            s.periodicLow.x,
            s.periodicHigh.y,
            s.periodicExtra.z,
            s.meanContactForce,
            double(s.solveRatioMode),
            s.meanBodyUnbalanced,
            s.maxBodyUnbalanced,
            s.meanForceScale,
            s.maxLocalRatio,
            s.pipeResistance};
}

// A state whose every saved field differs from its reset value.
void Scramble(ModelState &s) {
    double value = 1.5;
    s.energyOn = 1;
    s.stepCount = 42;
    s.gravity = Vector3D(1, 2, -10);
    // The value grows by one before each assignment, so time gets 2.5, timestep 3.5, and so on to
    // 28.5 for pipeResistance. Distinct values reveal two fields read in the wrong order, and
    // halves are exact in binary, so they can be compared with ==.
    for (double *field : {&s.time,
                          &s.timestep,
                          &s.safetyFactor,
                          &s.givenTimestep,
                          &s.defaultTimestep,
                          &s.maxTimestep,
                          &s.timestepScale,
                          &s.localDamping,
                          &s.maxContactForce,
                          &s.maxUnbalanced,
                          &s.meanUnbalanced,
                          &s.tolerance,
                          &s.toleranceFactor,
                          &s.kineticEnergy,
                          &s.frictionEnergy,
                          &s.boundaryWork,
                          &s.bodyWork,
                          &s.diskThickness,
                          &s.viscousNormal,
                          &s.viscousShear,
                          &s.viscousTimestepFactor,
                          &s.meanContactForce,
                          &s.meanBodyUnbalanced,
                          &s.maxBodyUnbalanced,
                          &s.meanForceScale,
                          &s.maxLocalRatio,
                          &s.pipeResistance})
        *field = value += 1.0;
    s.timestepMode = 2;
    s.dtInterval = 3;
    s.dtDue = 0;
    s.genError = 0;
    s.staticMode = 1;
    s.plotInterval = 7;
    s.wallsMapped = 1;
    s.viscousNoTension = 1;
    s.viscousMode = 1;
    s.mechanicalOn = 0;
    s.periodicOn = 1;
    s.periodicLow = Vector3D(-1, -2, -3);
    s.periodicHigh = Vector3D(1, 2, 3);
    s.periodicExtra = Vector3D(4, 5, 6);
    s.solveRatioMode = 1;
}

class ModelStateSaveTest : public ::testing::Test {
protected:
    void SetUp() override { stream.Open(String("save"), File::ModeTemporary); }
    // The pair outlives the fixture, so it is put back for whichever test runs next.
    void TearDown() override { SetRestoredFile(310, 258); }

    // Saves a scrambled state and restores it into a reset one as a file of (v, b).
    void RoundTrip(int32_t v, int32_t b) {
        Scramble(written);
        written.Save(stream, BrickSectionOf<Dim3>());
        // The save leaves the position at the end of what it wrote, so the file is rewound before
        // reading.
        stream.Seek(0);
        // Set after the save, so the numbers steer the restore alone.
        SetRestoredFile(v, b);
        read.Restore(stream, BrickSectionOf<Dim3>());
    }

    File stream;
    ModelState written{nullptr};
    ModelState read{nullptr};
};

} // namespace

// The cycle divides the step counter by both intervals: a damaged file must not give 0.
TEST_F(ModelStateSaveTest, IntervalsBelowOneRestoreAsOne) {
    for (const int32_t damaged : {0, -5}) {
        Scramble(written);
        written.dtInterval = damaged;
        written.plotInterval = damaged;
        // On the second pass this puts the new record over the first one.
        stream.Seek(0);
        written.Save(stream, BrickSectionOf<Dim3>());
        stream.Seek(0);
        SetRestoredFile(310, 258);
        read.Restore(stream, BrickSectionOf<Dim3>());
        EXPECT_EQ(read.dtInterval, 1) << damaged;
        EXPECT_EQ(read.plotInterval, 1) << damaged;
    }
}

TEST_F(ModelStateSaveTest, RoundTripGivesEqualFields) {
    RoundTrip(310, 258);
    EXPECT_EQ(SavedFields(read), SavedFields(written));
    std::uint8_t extra;
    // One more byte must not be readable. Entries missing at the end of the restore would pass
    // unnoticed by their position alone, but here they would leave bytes behind.
    EXPECT_FALSE(stream.TryRead(&extra, 1)) << "the restore reads exactly what the save wrote";
}

TEST_F(ModelStateSaveTest, ViscousFieldsFollowTheBuildGates) {
    struct Case {
        int32_t version, build;
        bool factor, mode;
    };
    // The gates depend on version and build together. In version 300 the factor starts at build
    // 171 and the mode at 175. In version 310, build 174 still lacks the factor, 182 has it
    // without the mode, and 183 has both. Comparing builds alone would therefore misread build
    // 174, which holds the factor in one version and not in the other.
    const Case cases[] = {{300, 170, false, false}, {300, 171, true, false},  {300, 174, true, false},
                          {300, 175, true, true},   {310, 174, false, false}, {310, 182, true, false},
                          {310, 183, true, true}};
    for (const Case &c : cases) {
        // Fresh objects for each case, so a value restored in one case cannot pass for a default
        // in the next.
        ModelState writer(nullptr);
        ModelState reader(nullptr);
        File file;
        file.Open(String("gates"), File::ModeTemporary);
        writer.viscousNoTension = 1;
        writer.viscousTimestepFactor = 3;
        writer.viscousMode = 1;
        // The layout of a file of that build: only the gated fields it holds.
        writer.Save(file, BrickSectionOf<Dim3>());
        file.Seek(0);
        SetRestoredFile(c.version, c.build);
        reader.Restore(file, BrickSectionOf<Dim3>());
        // The writer holds 3, so 1.0 means that the entry was not taken.
        EXPECT_EQ(reader.viscousTimestepFactor, c.factor ? 3.0 : 1.0) << c.version << " " << c.build;
        if (c.factor) {
            EXPECT_EQ(reader.viscousMode, c.mode ? 1 : 0) << c.version << " " << c.build;
        }
    }
}

TEST_F(ModelStateSaveTest, OldBuildRestoresMechanicalModeOn) {
    Scramble(written);
    // A build-139 file of version 3.0 holds the no-tension flag and none of the later entries.
    File old;
    old.Open(String("old"), File::ModeTemporary);
    written.Save(old, BrickSectionOf<Dim3>());
    old.Seek(0);
    SetRestoredFile(300, 139);
    // Switched off first, so the 1 expected below must come from the restore and not from the
    // initial value.
    read.mechanicalOn = 0;
    read.Restore(old, BrickSectionOf<Dim3>());
    EXPECT_EQ(read.mechanicalOn, 1);
    // Shear damping and the no-tension flag come before the gated entries and are still read from
    // so old a build.
    EXPECT_EQ(read.viscousShear, written.viscousShear);
    EXPECT_EQ(read.viscousNoTension, 1);
    // The scrambled state was saved with 1, so 2 is the value for files without this entry.
    EXPECT_EQ(read.solveRatioMode, 2);
}

TEST_F(ModelStateSaveTest, VersionBelow300ReadsNoLaterEntries) {
    RoundTrip(250, 258);
    // A high build number does not help below version 300: the saved 22.5 is ignored, and so is
    // the saved mode of 1.
    EXPECT_EQ(read.viscousTimestepFactor, 1.0);
    EXPECT_EQ(read.viscousMode, 0);
    EXPECT_EQ(read.mechanicalOn, written.mechanicalOn) << "entry 36 is read by build alone";
    // Saved as 1. Together with the pipe resistance, saved as 28.5, it shows that the later
    // entries keep their defaults.
    EXPECT_EQ(read.periodicOn, 0);
    EXPECT_EQ(read.pipeResistance, -1.0);
    EXPECT_EQ(read.solveRatioMode, 2);
}
