/*
 * Checks how the camera places its eye, projects points, moves and zooms in its three modes, and
 * how its state is listed, saved and sent. The expected numbers rest on a camera with its eye at
 * (0, -10, 0), looking along +y with z up. Update has to run after fields are set by hand, since
 * the target range and the projection are derived there. The KeepMatrix flag is shared by all
 * cameras, so the fixture clears it before each test.
 */
#include "graph/camera/Camera.h"

#include "graph/camera/CameraMath.h"
#include "kernel/file/File.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Degree = Pi / 180.0f;

// The margin is absolute, 1e-6 a coordinate, enough to let the rounding of sines and cosines pass.
void ExpectVec(const Vec3f &v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

std::string Listing(const Camera &camera) {
    std::ostringstream out;
    camera.List(out);
    return out.str();
}

// A model-mode camera looking from 10 units along -y at the origin, automatic flags off.
void PlaceModelView(Camera &camera) {
    camera.SetPoint(Vec3f());
    camera.distance = 10.0f;
    camera.autoDistance = 0;
}

class CameraTest : public ::testing::Test {
protected:
    // Left set by an earlier test, the flag would make the next eye update use a kept matrix in
    // place of the rotation angles.
    void SetUp() override { Camera::KeepMatrix() = false; }
    Camera camera;
};

} // namespace

TEST_F(CameraTest, ResetEyeIsWhatTheModelModeRebuildsFromRotationZero) {
    ExpectVec(camera.eyePosition, 0, -10, 0);
    ExpectVec(camera.eyeDirection, 0, 1, 0);
    ExpectVec(camera.eyeVertical, 0, 0, 1);
    // A wrong position on purpose: the update has to work out the eye from centre, rotation and
    // distance and not keep what it finds.
    camera.eyePosition = Vec3f(5, 5, 5);
    PlaceModelView(camera);
    camera.UpdateEye();
    ExpectVec(camera.eyePosition, 0, -10, 0);
    ExpectVec(camera.eyeDirection, 0, 1, 0);
    ExpectVec(camera.eyeVertical, 0, 0, 1);
    EXPECT_EQ(camera.autoEyePosition, 0);
}

TEST_F(CameraTest, RotationAnglesTurnTheViewAboutEachAxis) {
    const Matrix3f m = RotationFromAngles(0.0f, 0.0f, Pi / 2);
    // A quarter turn about z looks along +x (row 1) with z still up; one about x looks down.
    ExpectVec(m.Row(1), 1, 0, 0);
    ExpectVec(m.Row(2), 0, 0, 1);
    ExpectVec(RotationFromAngles(Pi / 2, 0.0f, 0.0f).Row(1), 0, 0, -1);
}

TEST_F(CameraTest, PerspectiveScalesByDepthAndThrowsPointsBehindTheEyeFarAway) {
    PlaceModelView(camera);
    camera.Update();
    float size = 2.0f;
    // The point lies level with the centre, 10 from the eye, which is the camera's distance. The
    // scale is 1, so x and z come out unchanged as (1, 2).
    Point2f p = camera.Project(Vec3f(1, 0, 2), &size);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(size, 2.0f, 1e-6f);
    // At y = 10 the point is 20 from the eye, so the scale is 10 / 20: x becomes 0.5 and the size
    // goes from 2 to 1.
    p = camera.Project(Vec3f(1, 10, 2), &size);
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);
    EXPECT_NEAR(size, 1.0f, 1e-6f);
    // At y = -20 the point lies 10 behind the eye. Its coordinates are multiplied by 1e20, which
    // keeps their direction, and the size keeps the 1 of the call before.
    p = camera.Project(Vec3f(1, -20, 2), &size);
    EXPECT_FLOAT_EQ(p.x, 1e20f);
    EXPECT_FLOAT_EQ(p.y, 2e20f);
    EXPECT_NEAR(size, 1.0f, 1e-6f);
    // Without perspective the depth plays no part, so the same point as above keeps its x of 1.
    camera.perspective = 0;
    p = camera.Project(Vec3f(1, 10, 2));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
}

TEST_F(CameraTest, HalfWidthOfThePerspectiveTargetFollowsAngleDistanceAndMagnification) {
    PlaceModelView(camera);
    camera.magnification = 2.0f;
    camera.targetRange.SetViewport(0, 0, 100, 100);
    camera.Update();
    // Half the viewing angle of 22.5 degrees is 11.25, whose tangent is about 0.19891; times
    // distance 10 and divided by magnification 2 this is 0.99456.
    EXPECT_NEAR(camera.targetRange.Target()[2], std::tan(11.25f * Degree) * 10.0f / 2.0f, 1e-6f);
    EXPECT_NEAR(camera.targetRange.Target()[2], 0.994562f, 1e-5f);
    // A magnification of 0 counts as 1, so the target does not become infinite.
    camera.magnification = 0.0f;
    camera.Update();
    EXPECT_NEAR(camera.targetRange.Target()[2], std::tan(11.25f * Degree) * 10.0f, 1e-6f);
    camera.perspective = 0;
    // Without perspective the width comes from viewSize and not from the angle: 6 wide puts the
    // left edge at -3.
    camera.viewSize = 6.0f;
    camera.Update();
    EXPECT_FLOAT_EQ(camera.targetRange.Target()[0], -3.0f);
}

TEST_F(CameraTest, WrapRotationKeepsAnglesInOneTurnWithItsMargin) {
    // One turn is taken from 7 and added to -0.5. The tiny negative z stays, because a margin
    // below 0 keeps rounding noise from jumping to nearly a full turn.
    camera.rotation = Vec3f(7.0f, -0.5f, -1e-6f);
    camera.WrapRotation();
    EXPECT_FLOAT_EQ(camera.rotation.x, 7.0f - 2 * Pi);
    EXPECT_FLOAT_EQ(camera.rotation.y, 2 * Pi - 0.5f);
    EXPECT_FLOAT_EQ(camera.rotation.z, -1e-6f);

    // Far beyond the turns a float can count, at once.
    camera.rotation = Vec3f(1e30f, -3e38f, 4 * Pi);
    camera.WrapRotation();
    for (const float a : {camera.rotation.x, camera.rotation.y, camera.rotation.z}) {
        EXPECT_GE(a, -1e-5f);
        EXPECT_LT(a, 2 * Pi);
    }
}

TEST_F(CameraTest, PlaneModeFromModelModeTakesTheModelViewsOrientation) {
    camera.SetMode(Camera::PlaneMode);
    // The model view looks along +y, and the plane faces the viewer, so its normal is the opposite
    // direction.
    ExpectVec(camera.planeNormal, 0, -1, 0);
    EXPECT_FLOAT_EQ(camera.zAngle, 0.0f);
    EXPECT_EQ(camera.mode, Camera::PlaneMode);
    EXPECT_EQ(camera.normalGiven, 1);
}

TEST_F(CameraTest, ModeChangesCarryTheEyeAcross) {
    PlaceModelView(camera);
    // After the quarter turn the view looks along +x, which puts the eye 10 back from the origin
    // at (-10, 0, 0).
    camera.SetRotation(Vec3f(0, 0, Pi / 2));
    camera.SetMode(Camera::FirstPerson);
    ExpectVec(camera.eyePosition, -10, 0, 0);
    ExpectVec(camera.eyeDirection, 1, 0, 0);
    // Back in model mode the centre lies this far ahead of the eye, so -10 + 4 gives -6.
    camera.distance = 4.0f;
    camera.SetMode(Camera::ModelMode);
    ExpectVec(camera.centre, -6, 0, 0);
    // Rotation keys in plane mode return the plane to the model-mode orientation.
    camera.SetMode(Camera::PlaneMode);
    camera.SetNormal(Vec3f(0, 0, 1));
    // The amounts do not count here: the plane returns to face the model view, which looks along
    // +x, and the normal set just before is lost.
    camera.Rotate(Vec3f(1, 2, 3));
    ExpectVec(camera.planeNormal, -1, 0, 0);
}

TEST_F(CameraTest, FirstPersonMovesAndTurnsTheEye) {
    camera.SetMode(Camera::FirstPerson);
    camera.Update();
    // The step is added to the eye, (0, -10, 0) + (1, 2, 3). Moving by hand also switches off its
    // automatic placing.
    camera.Move(Vec3f(1, 2, 3));
    ExpectVec(camera.eyePosition, 1, -8, 3);
    EXPECT_EQ(camera.autoEyePosition, 0);
    camera.Rotate(Vec3f(0, 0, Pi / 2));
    // The turn takes +y to -x, the opposite sense to the model mode, where a rotation of a quarter
    // turn about z looks along +x.
    ExpectVec(camera.eyeDirection, -1, 0, 0);
    ExpectVec(camera.eyeVertical, 0, 0, 1);
}

TEST_F(CameraTest, ModelModeMotionKeepsTheMatrixForTheNextEyeUpdate) {
    PlaceModelView(camera);
    camera.Update();
    camera.Rotate(Vec3f(0, 0, Pi / 2));
    EXPECT_TRUE(Camera::KeepMatrix());
    // The angles are cleared on purpose. The next update still looks along +x, because it uses the
    // matrix kept by Rotate, and then clears the flag, so a kept matrix serves one update.
    camera.rotation = Vec3f();
    camera.Update();
    EXPECT_FALSE(Camera::KeepMatrix());
    ExpectVec(camera.eyeDirection, 1, 0, 0);
    camera.Zoom(2.0f);
    EXPECT_FLOAT_EQ(camera.magnification, 2.0f);
    // Zooming by 2 doubles the magnification and halves the view size from 10, so that views with
    // and without perspective grow alike.
    EXPECT_FLOAT_EQ(camera.viewSize, 5.0f);
    EXPECT_TRUE(Camera::KeepMatrix());
}

TEST_F(CameraTest, ZoomToRectIgnoresClicksAndMagnifiesBySelectedShare) {
    PlaceModelView(camera);
    camera.perspective = 0;
    camera.targetRange.SetViewport(0, 0, 100, 100);
    camera.Update();
    // Only 3 units wide, this counts as a click: neither the zoom nor the matrix flag changes,
    // although the height is the full 100.
    camera.ZoomToRect(DeviceRect{10, 0, 13, 100});
    EXPECT_FLOAT_EQ(camera.magnification, 1.0f);
    EXPECT_FALSE(Camera::KeepMatrix());
    // The left half, full height, of a 10 x 10 parallel view: centre moves 2.5 left, zoom 1.
    camera.ZoomToRect(DeviceRect{0, 0, 50, 100});
    ExpectVec(camera.centre, -2.5f, 0, 0);
    EXPECT_FLOAT_EQ(camera.magnification, 1.0f);
    // Half the view each way gives a zoom of 2. The larger share decides, which is why the
    // full-height half above did not magnify.
    camera.ZoomToRect(DeviceRect{25, 25, 75, 75});
    EXPECT_FLOAT_EQ(camera.magnification, 2.0f);
}

TEST_F(CameraTest, FitDistanceFramesTheBoxInTheViewingAngle) {
    Box3f box;
    const float corners[6] = {-1, -1, -1, 1, 1, 1};
    std::copy(corners, corners + 6, box.v);
    // The box is 2 wide; with a tenth of margin its half is 1.1, which fills 11.25 degrees at
    // about 5.53. One more unit, half the depth, makes the nearer face fit as well.
    const float expected = 1.1f * 2.0f * 0.5f / std::tan(11.25f * Degree) + 1.0f;
    EXPECT_NEAR(camera.FitDistance(box, Vec3f(0, 1, 0), Vec3f()), expected, 1e-4f);
}

TEST_F(CameraTest, CuttingPlaneFacingSignTellsTheListenersWhenItTurns) {
    struct Counter : Listener {
        int fired = 0;
        void OnNotify(Notifier &, std::int32_t, std::int32_t, void *) override { ++fired; }
    } counter;
    camera.cuttingPlane.Subscribe(counter, 0);
    Plane plane;
    plane.SetNormal(Vector3D(0, 1, 0));
    ASSERT_TRUE(camera.cuttingPlane.Set(plane));
    EXPECT_EQ(counter.fired, 1);
    camera.Update();
    // The view looks along +y and so does the normal, so the sign turns to -1 and the listeners
    // hear of it without a new plane. The second update finds the sign unchanged and stays silent.
    EXPECT_FLOAT_EQ(camera.facingSign, -1.0f);
    EXPECT_EQ(counter.fired, 2);
    camera.Update();
    EXPECT_EQ(counter.fired, 2);
}

TEST_F(CameraTest, SaveRestoreGivesTheSameListingInEachMode) {
    for (std::int32_t mode : {Camera::FirstPerson, Camera::ModelMode, Camera::PlaneMode}) {
        Camera saved;
        PlaceModelView(saved);
        saved.SetRotation(Vec3f(0.1f, 0.2f, 0.3f));
        // Comes after the rotation, which is set in model mode, so that the other modes start from
        // a turned view.
        saved.SetMode(mode);
        saved.SetDip(30 * Degree);
        // Off in plane mode only, so that both values of the flag go through the stream.
        saved.perspective = mode != Camera::PlaneMode;
        Plane plane;
        plane.SetOrigin(Vector3D(1, 2, 3));
        plane.SetDip(0.5);
        saved.cuttingPlane.Set(plane);
        MemoryStream stream;
        saved.Save(stream);
        // The stream holds 16 bytes beyond the record itself, and the restore must use up all of
        // it.
        EXPECT_EQ(stream.bytes.size(), 16u + Camera::RecordBytes);
        Camera restored;
        restored.Restore(stream);
        EXPECT_TRUE(stream.AtEnd());
        EXPECT_EQ(Listing(restored), Listing(saved)) << "mode " << mode;
    }
}

TEST_F(CameraTest, ListingOfAModelModeCamera) {
    // The fields not set here show the defaults, among them the viewing angle of 22.5 degrees
    // behind the 11.25 used in other tests.
    PlaceModelView(camera);
    EXPECT_EQ(Listing(camera), "      View Mode: Model\n"
                               "   Model Center: (0.0000e+00,0.0000e+00,0.0000e+00)\n"
                               "       Rotation: (0.0000e+00,0.0000e+00,0.0000e+00)\n"
                               "   Eye Distance: 1.0000e+01\n"
                               "    Perspective: On\n"
                               "  Viewing Angle:  22.5000\n"
                               "  Magnification:     1.0000\n"
                               " Cutting Plane : \n"
                               "         Origin: ( 0.000e+00, 0.000e+00, 0.000e+00)\n"
                               "         Normal: ( 0.000, 0.000, 1.000)\n"
                               "            Dip:  0.00\n"
                               "  Dip Direction:  0.00\n");
}

TEST_F(CameraTest, SendAndReceiveCarryTheTargetThenEachFieldAsItsOwnBlock) {
    LoopbackChannel channel;
    PlaceModelView(camera);
    camera.SetMode(Camera::PlaneMode);
    camera.SetNormal(Vec3f(1, 0, 0));
    camera.SendState(3);
    // A copy for inspection: the packets stay in the channel, where ReceiveState still finds them
    // below.
    const std::vector<LoopbackChannel::Packet> queue = channel.Packets(3);
    // Target, effective target, scale, offset, then the 23 fields of the record.
    ASSERT_EQ(queue.size(), 4u + 23u);
    // Listed in the order of sending, so moving a field in the record shifts this table too. A
    // Vec3f takes 12 bytes, three floats of 4.
    const std::size_t sizes[23] = {4, 12, 12, 12, 1, 12, 12, 4, 1, 1, 12, 4,
                                   4, 4,  1,  4,  4, 4,  4,  1, 1, 4, 80};
    for (std::size_t i = 0; i < 23; ++i)
        EXPECT_EQ(queue[4 + i].data.size(), sizes[i]) << "field " << i + 1;
    Camera received;
    received.ReceiveState(3);
    EXPECT_EQ(channel.Pending(3), 0u);
    EXPECT_EQ(Listing(received), Listing(camera));
    // Compared exactly and without an Update on the receiver, so the target range sent ahead of
    // the fields has to arrive unchanged.
    EXPECT_EQ(received.Project(Vec3f(1, 2, 3)), camera.Project(Vec3f(1, 2, 3))) << "projects as the sender";
}
