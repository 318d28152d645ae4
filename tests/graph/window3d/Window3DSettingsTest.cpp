/*
 * Exercises the settings of a three-dimensional window: command words and keys go in, and fields,
 * refusals, listings, exported commands and caption lines come out. Words reach either the
 * fixture's window, whose owner counts the change marks, or a separate window used for comparison.
 * Some values start as automatic and are fixed only by a later step such as AutoFit or an export,
 * so the order of calls decides what a check sees.
 */
#include "graph/devices/DeviceExcept.h"
#include "graph/devices/KeyCodes.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/window3d/TestOwner.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/kernel/RecordingTerminal.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct Window3DSettingsTest : OwnedWindowFixture {
    // Offers every word of the line to the window, as the view command does.
    void Set(const std::string &words) { SetOn(window, words); }
    // The target is a parameter so that windows without an owner can be set up the same way. Each
    // turn offers the words still unread, and a result other than ReadOk ends this helper but not
    // the calling test.
    static void SetOn(Window3D &target, const std::string &words) {
        FakeTerminal terminal;
        Console console(&terminal);
        InputStack input(&console);
        input.SetEcho(false);
        Command command(&input);
        terminal.lines.push_back(words);
        command.ReadLine(String(">"));
        while (command.HasMore())
            ASSERT_EQ(target.ParseOption(command), ReadOk) << words;
    }
    static std::string Listing(Window3D &target) {
        RecordingTerminal terminal;
        Console console(&terminal);
        target.List(console);
        // The console is flushed before the terminal's text is read, so that output it may still
        // hold is not missing from the listing.
        console.flush();
        return terminal.output;
    }
    // The keywords' refusal text, empty when the line is taken.
    std::string Refusal(const std::string &words) {
        // The error text is read only after a throw, so an older message cannot pass for a refusal
        // of this line. Keywords ahead of the refused one have already taken effect.
        try {
            Set(words);
        } catch (TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
};

} // namespace

TEST_F(Window3DSettingsTest, ModeAndRotationTurnTheViewAndMarkIt) {
    // Each of the four keywords marks the view as changed once, which gives the count of 4 below.
    // Angles are given in degrees and stored in radians, so 90 becomes Pi / 2.
    Set("mode model rotation 0 90 0 center 0 0 0 distance 10");
    EXPECT_EQ(window.mode, Camera::ModelMode);
    EXPECT_NEAR(window.rotation.y, Pi / 2, 1e-6f);
    EXPECT_EQ(owner.depthStale, 1) << "only the rotation makes the depths stale";
    EXPECT_EQ(owner.changed, 4);
    // The eye vectors follow the rotation only after Update. The quarter turn about y leaves the
    // eye's vertical along -x.
    window.Update();
    EXPECT_NEAR(window.eyeVertical.x, -1.0f, 1e-6f);
}

TEST_F(Window3DSettingsTest, KeywordsOutsideTheirModesAreRefused) {
    // A new window is in model mode, so rotation is accepted before any mode keyword.
    EXPECT_EQ(Refusal("rotation 0 0 1"), "");
    EXPECT_EQ(Refusal("position 1 2 3"), "Viewport is not in first person mode");
    EXPECT_EQ(Refusal("normal 0 0 1"), "Viewport is not in plane mode");
    EXPECT_THROW(Set("zangle 10"), DeviceExcept);
    Set("mode firstperson");
    // The words accepted at the start are refused after the switch to first person, so the test
    // depends on this order.
    EXPECT_EQ(Refusal("rotation 0 0 1"), "Viewport is not in model mode");
    EXPECT_EQ(Refusal("center 0 0 1"), "Viewport is not in model or plane mode");
    EXPECT_EQ(Refusal("eyedistance 3"), "Viewport is not in model or plane mode");
    EXPECT_EQ(Refusal("direction 1 0 0 vertical 0 0 1 position automatic"), "");
    EXPECT_EQ(window.eyeDirection, Vec3f(1, 0, 0));
    EXPECT_THROW(Set("angle"), TVRExcept) << "a missing number is the reader's error";
}

TEST_F(Window3DSettingsTest, TwoDimensionalSizeShowsTheGivenRectangle) {
    // The numbers are the x range followed by the y range. Ten units over 1000 pixels and five
    // over 500 give 100 pixels per unit, and y is turned over: 0 lies at the bottom, pixel 500.
    Set("3d off size 0 10 0 5");
    EXPECT_EQ(window.threeD, 0);
    EXPECT_EQ(window.Map(Point2f{0, 0}).y, 500);
    EXPECT_EQ(window.Map(Point2f{10, 5}).x, 1000);
    Set("size automatic");
    EXPECT_TRUE(window.targetRange.IsAuto());
}

TEST_F(Window3DSettingsTest, IncrementKeysAndModeCycling) {
    Set("moveincrement 1 rotincrement 10");
    // Two steps up and one down leave both increments at twice their start: 1 becomes 2 and 10
    // degrees become 20.
    EXPECT_TRUE(window.HandleKey('+'));
    EXPECT_TRUE(window.HandleKey('+'));
    EXPECT_TRUE(window.HandleKey('-'));
    EXPECT_FLOAT_EQ(window.moveIncrement, 2.0f);
    EXPECT_NEAR(window.rotationIncrement, 20 * Pi / 180, 1e-6f);
    // Three presses bring the mode round to model again, where it began.
    for (int i = 0; i < 3; ++i)
        window.HandleKey('\\');
    EXPECT_EQ(window.mode, Camera::ModelMode);
    window.HandleKey('|');
    EXPECT_EQ(window.mode, Camera::FirstPerson);
    EXPECT_FALSE(window.HandleKey('q'));
    window.Update();
    // Update has put the eye at y = -10, looking along +y. Home moves it ahead by the increment of
    // 2, to -8.
    window.HandleKey(KeyCodes::Home);
    EXPECT_FLOAT_EQ(window.eyePosition.y, -8.0f);
    // Ctrl+R turns the eye to look the opposite way, from +y to -y.
    window.HandleKey(KeyCodes::WithCtrl('R'));
    EXPECT_EQ(window.eyeDirection, Vec3f(0, -1, 0));
}

TEST_F(Window3DSettingsTest, ExportedCommandsParseBackToTheSameListing) {
    const char *const setups[] = {
        "mode plane origin 1 2 3 dip 30 dd 45 zangle 10 eyedistance 20 perspective off size 4 "
        "plane origin 0 0 1 normal 1 1 0 rotincrement 5 magnification 2",
        "mode plane normal 0 1 1 plane dip 20 dd 10",
        "rotation 10 20 30 center automatic distance 7 angle 30",
        "mode firstperson position 1 2 3 direction 0 1 1 vertical 0 0 1 perspective off size automatic",
        "3d off size 0 10 0 5"};
    // The setups cover plane, model and first-person modes and plain two-dimensional output, with
    // both fixed and automatic values.
    for (const char *setup : setups) {
        Window3D original;
        SetOn(original, setup);
        original.Update();
        EXPECT_NE(Listing(original).find(" Move Increment: Auto\n"), std::string::npos);
        // Writing the commands changes the window, because it fixes the automatic move increment.
        // The listing used for comparison must therefore be taken after the export.
        std::ostringstream commands;
        original.WriteCommands(commands, "plot", "set", nullptr);
        const std::string listing = Listing(original);
        EXPECT_EQ(listing.find(" Move Increment: Auto"), std::string::npos) << "the export derived it";

        Window3D copy;
        std::istringstream lines(commands.str());
        std::string line;
        while (std::getline(lines, line)) {
            ASSERT_EQ(line.rfind("plot set ", 0), 0u) << line;
            // The prefix "plot set " is nine characters long; what follows is an ordinary option
            // line for the copy.
            SetOn(copy, line.substr(9));
        }
        // The copy gets no Update of its own, so the exported words alone have to produce the same
        // listing.
        EXPECT_EQ(Listing(copy), listing) << setup;
    }
}

TEST_F(Window3DSettingsTest, AutoFitDerivesEachAutomaticValueOnceAndNothingWithoutItems) {
    // Dimension 0 stands for a view without items. The extent is not even fetched, and the
    // automatic flags stay set for a later call.
    owner.dimension = 0;
    window.AutoFit();
    EXPECT_EQ(owner.extentFetches, 0);
    EXPECT_EQ(window.autoCentre, 1);
    EXPECT_EQ(window.eyePosition, Vec3f(0, -10, 0));

    owner.dimension = 3;
    owner.extent = Box3f{{0, 0, 0, 2, 4, 6}};
    window.AutoFit();
    // The centre is the middle of the box from (0, 0, 0) to (2, 4, 6).
    EXPECT_EQ(window.centre, Vec3f(1, 2, 3));
    EXPECT_EQ(window.autoCentre, 0);
    EXPECT_EQ(window.autoDistance, 0);
    EXPECT_EQ(window.autoViewSize, 0);
    EXPECT_FLOAT_EQ(window.distance, window.FitDistance(owner.extent, Vec3f(0, 1, 0), Vec3f(1, 2, 3)));
    // The eye sits back from the centre along -y by the fitted distance, hence 2 - distance.
    EXPECT_FLOAT_EQ(window.eyePosition.y, 2 - window.distance);
    // A box ten times as large has no effect: nothing is automatic any more, so the extent is not
    // fetched a second time.
    owner.extent = Box3f{{0, 0, 0, 20, 40, 60}};
    window.AutoFit();
    EXPECT_EQ(window.centre, Vec3f(1, 2, 3)) << "derived once";
    EXPECT_EQ(owner.extentFetches, 1);
}

TEST_F(Window3DSettingsTest, SaveRestoreKeepsTheWindowFields) {
    Set("3d off moveincrement 0.5");
    MemoryStream stream;
    window.Save(stream);
    // The exact size is checked because Save and Restore could agree with each other and still
    // have changed the stored layout.
    EXPECT_EQ(stream.bytes.size(), 1u + 16u + Camera::RecordBytes + 6u);
    Window3D restored;
    restored.Restore(stream);
    EXPECT_EQ(restored.threeD, 0);
    EXPECT_FLOAT_EQ(restored.moveIncrement, 0.5f);
    // Giving a move increment ends its automatic state, and the record has to carry that flag as
    // well as the value.
    EXPECT_EQ(restored.autoMoveIncrement, 0);
}

TEST_F(Window3DSettingsTest, CaptionLinesShowTheModeTheCameraAndThePlane) {
    // Without items none of the three caption methods writes a line.
    owner.dimension = 0;
    window.CaptionTitle();
    window.CaptionCamera();
    window.CaptionPlane();
    EXPECT_TRUE(owner.caption.empty());

    owner.dimension = 3;
    device.window = true;
    Set("center 1 2 3 distance 10 rotation 0 0 90 moveincrement 0.5 plane origin 0 0 1 dip 30 dd 90");
    window.CaptionTitle();
    window.CaptionCamera();
    window.CaptionPlane();
    // Lines appear in the order of the calls, those for the second column marked by the owner.
    // Lengths are printed with an exponent and angles in degrees with three decimals. The angle of
    // 22.500 and the rotation increment of 10.000 were not set above; they are what the window
    // holds by itself.
    EXPECT_EQ(owner.caption, (std::vector<std::string>{"Settings:  ModelPerspective",
                                                       "Center:",
                                                       " X:  1.000e+00",
                                                       " Y:  2.000e+00",
                                                       " Z:  3.000e+00",
                                                       "| Rotation",
                                                       "|  X:   0.000",
                                                       "|  Y:   0.000",
                                                       "|  Z:  90.000",
                                                       "Dist:  1.000e+01",
                                                       "| Mag.:        1",
                                                       "| Ang.:  22.500",
                                                       "Increments:",
                                                       "  Move:  5.000e-01",
                                                       "  Rot.:   10.000",
                                                       "Plane Origin:",
                                                       " X:  0.000e+00",
                                                       " Y:  0.000e+00",
                                                       " Z:  1.000e+00",
                                                       "| Plane Orientation:",
                                                       "| Dip:  30.000",
                                                       "|  DD:  90.000"}));
}
