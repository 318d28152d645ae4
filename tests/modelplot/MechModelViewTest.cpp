/*
 * Checks a model view against the model's process-wide state: the box around its objects, the step
 * it reports and captions, its answer to keys, and the flags for depth sorting and redrawing.
 * Tests put objects and values straight into the model and read the effect back through the view.
 * The fixture empties the shared lists before and after each test and registers the wall types
 * before a wall line is parsed. Tests that use a caption or plot window make their own view and
 * call CreateSubWindows first.
 */
#include "modelplot/MechModelView.h"

#include "graph/items/PlotItemList.h"
#include "graph/modelitems/Item3D.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/views/ViewKeyExcept.h"
#include "graph/window3d/Window3D.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/axial/CylinderWall.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/kernel/ForkedGroup.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <vector>

namespace {

class MechModelViewTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
    }
    void TearDown() override { ClearAll(); }

    // Called from both SetUp and TearDown, because an object left in these shared lists would
    // widen the box that the next test measures.
    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
    }

    // Measures afresh at each call, lower x, y, z first and then upper x, y, z, so a test can add
    // objects between calls.
    std::array<float, 6> Extent() {
        Box3f box;
        view.ComputeExtent(box);
        return {box.v[0], box.v[1], box.v[2], box.v[3], box.v[4], box.v[5]};
    }

    MechModelView view;
};

// A display-list item that counts its builds and, when asked, ends its draw as a key would.
class CountingItem : public Item3D {
public:
    using Item3D::Item3D;

    std::int32_t TypeId() override { return 150; }
    String Name() override { return String("counting"); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<CountingItem>(view);
    }
    bool HasCuttingPlane() override { return true; }
    void BuildDisplayList() override { ++builds; }
    // The base class draws first, so the list is built and counted before the exception leaves.
    void Draw() override {
        Item3D::Draw();
        if (interrupt)
            throw ViewKeyExcept();
    }

    int builds = 0;
    bool interrupt = false;
};

} // namespace

TEST_F(MechModelViewTest, AnswersTheModelsStepCount) {
    ModelState::Instance().stepCount = 1234;
    EXPECT_EQ(view.StepNumber(), 1234);
    // The base class knows no model: it answers step 0 and a fixed box from 0 to 10, so the 1234
    // above comes from the derived view.
    ModelView plain;
    EXPECT_EQ(plain.StepNumber(), 0);
    Box3f box;
    plain.ComputeExtent(box);
    EXPECT_EQ(std::vector<float>(box.v, box.v + 6), (std::vector<float>{0, 0, 0, 10, 10, 10}));
}

// The box widens by 5 % of its size on each side: the empty model's inside-out box only grows, and
// no camera fits it.
TEST_F(MechModelViewTest, TheExtentOfAnEmptyModelIsInsideOut) {
    // A box from 1e20 down to -1e20 has the size -2e20 and so a margin of -1e19, which moves the
    // lower side up to 1.1e20 and the upper side down to -1.1e20.
    const float far = 0x1.7da3ap+66f;
    EXPECT_EQ(Extent(), (std::array<float, 6>{far, far, far, -far, -far, -far}));
    EXPECT_EQ(far, 1.1e20f);
}

TEST_F(MechModelViewTest, TheExtentHoldsTheBallsAndEveryWallWithAMargin) {
    new Ball(Vector3D(0, 0, 0), 1, 1, 0, 0, 1000.0);
    // The ball spans -1 to 1; 5 % of that size of 2 is 0.1 on each side.
    EXPECT_EQ(Extent(), (std::array<float, 6>{-1.1f, -1.1f, -1.1f, 1.1f, 1.1f, 1.1f}));
    new Ball(Vector3D(10, 0, 0), 1, 2, 0, 0, 1000.0);
    new Ball(Vector3D(0, -3, 1), 0.5, 3, 0, 0, 1000.0);
    // Unwidened (-1, -3.5, -1) to (11, 1, 1.5).
    const std::array<float, 6> widened{-1.6f, -3.725f, -1.125f, 11.6f, 1.225f, 1.625f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(Extent()[i], widened[i]) << i;
    // A cylinder about (0, 0, 2) reaches 1.2 times the distance from its middle to its rim's edge.
    WallLine<CylinderWall>("type cylinder id 1 end1 0 0 0 end2 0 0 4 rad 1 1");
    // From the middle to the rim is 2 along the axis and 1 across, so sqrt(5), and the reach is
    // about 2.683. The wall's lowest z, 2 - 2.683 = -0.683, stays above the balls' -1, which is
    // why depth is measured from -1.
    const float reach = float(1.2 * std::sqrt(5.0));
    const float depth = (2 + reach) - -1.0f;
    const std::array<float, 6> box = Extent();
    EXPECT_FLOAT_EQ(box[0], -reach - 0.05f * (11 + reach));
    EXPECT_FLOAT_EQ(box[2], -1 - 0.05f * depth);
    EXPECT_FLOAT_EQ(box[5], 2 + reach + 0.05f * depth);
}

// The brick model's nodes count as the balls do; a cell of another process does not.
TEST_F(MechModelViewTest, TheExtentHoldsTheBrickModelsOwnNodes) {
    auto *brick = new BrickModel;
    ModelState::Instance().brickModel = brick;
    brick->SetSize(2, 1, 1);
    const Vector3D corners[2] = {Vector3D(0, 0, 0), Vector3D(10, 2, 4)};
    for (int32_t c = 0; c < 2; ++c) {
        BrickCell &cell = *brick->Cell(c);
        cell.kind = BrickCell::Matrix;
        // Cell 0 belongs to this process and cell 1 to another. Cell 1's nodes are shifted by 1 on
        // each axis, so counting them would push the upper corner from (10, 2, 4) to (11, 3, 5).
        cell.processor = c;
        cell.nodes = std::make_unique<BrickNode[]>(2);
        cell.nodeCount = 2;
        cell.nodes[0].position = corners[0] + Vector3D(c, c, c);
        cell.nodes[1].position = corners[1] + Vector3D(c, c, c);
    }
    const std::array<float, 6> widened{-0.5f, -0.1f, -0.2f, 10.5f, 2.1f, 4.2f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(Extent()[i], widened[i]) << i;
}

TEST_F(MechModelViewTest, TheStepCaptionShowsTheStepBeforeTheTimeStamp) {
    RecordingDevice device;
    GraphicsWindow root(&device);
    MechModelView shown;
    shown.CreateSubWindows();
    auto *pane = new GraphicsPane(&root);
    pane->SetRect({0, 0, 350, 600});
    shown.Caption()->SetSurface(pane);
    // The text the caption wrote, after the entry's name and position.
    const auto captionTexts = [&] {
        std::vector<std::string> texts;
        // An entry has "Text", two more fields and then the text, so the cut falls after the third
        // space and spaces within the caption survive.
        for (const std::string &entry : device.log)
            if (entry.rfind("Text ", 0) == 0)
                texts.push_back(entry.substr(entry.find(' ', entry.find(' ', 5) + 1) + 1));
        return texts;
    };
    const std::size_t stampLength = 24;

    ModelState::Instance().stepCount = 120;
    // The whole caption is drawn first and its entries dropped, so the log then holds only what
    // StepCaption writes by itself.
    shown.Caption()->Draw(0, 0xFFFFFF);
    device.log.clear();
    shown.StepCaption();
    std::vector<std::string> texts = captionTexts();
    ASSERT_EQ(texts.size(), 1u) << "no camera lines without items in model space";
    EXPECT_EQ(texts[0].rfind("Step 120  ", 0), 0u) << texts[0];
    // "Step 120  " with its two closing spaces is 10 characters, which makes 34 with the stamp.
    EXPECT_EQ(texts[0].size(), 10 + stampLength);

    ModelState::Instance().stepCount = 0;
    shown.Caption()->Draw(0, 0xFFFFFF);
    device.log.clear();
    shown.StepCaption();
    texts = captionTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size(), stampLength) << "the bare time stamp at step 0";
}

TEST_F(MechModelViewTest, ItsPlotWindowTurnsWithTheKeysTheViewLeavesAndResetsWithTheView) {
    MechModelView shown;
    shown.CreateSubWindows();
    Window3D *window = shown.PlotWindow3D();
    ASSERT_NE(window, nullptr);
    // Both flags are cleared so that the checks below see the effect of the key alone; a new view
    // starts with its depth flag set.
    shown.ClearDepthStale();
    shown.ClearRedrawNeeded();
    EXPECT_TRUE(shown.HandleKey('x'));
    // One press turns the window by 10 degrees, held in radians as about 0.1745.
    EXPECT_NEAR(window->rotation.x, 10.0f * std::numbers::pi_v<float> / 180.0f, 1e-6f);
    EXPECT_TRUE(shown.DepthStale());
    EXPECT_TRUE(shown.RedrawNeeded());
    EXPECT_FALSE(shown.HandleKey('q'));

    shown.ClearDepthStale();
    shown.ClearRedrawNeeded();
    shown.ResetCamera();
    EXPECT_EQ(window->rotation, Vec3f());
    EXPECT_TRUE(shown.DepthStale());
    EXPECT_TRUE(shown.RedrawNeeded());
}

// Display lists sort again after a camera change: the flag is set when the view is made and by
// "plot reset", and every redraw clears it, also one that a viewport key ends.
TEST_F(MechModelViewTest, EveryRedrawClearsTheDepthFlagThatCameraResetsSet) {
    MechModelView shown;
    shown.CreateSubWindows();
    EXPECT_TRUE(shown.DepthStale());
    // Redraw answers false when the drawing ran to its end and true when a key broke it off.
    EXPECT_FALSE(shown.Redraw());
    EXPECT_FALSE(shown.DepthStale());
    shown.ResetCamera();
    EXPECT_TRUE(shown.DepthStale());
    auto *item = new CountingItem(&shown);
    shown.Items().Add(item);
    // The exception is thrown in the middle of the redraw; Redraw must catch it and still clear
    // the depth flag.
    item->interrupt = true;
    EXPECT_TRUE(shown.Redraw());
    EXPECT_FALSE(shown.DepthStale());
}

// A notice redraws the view; with value 2 the item rebuilds its list, with value 1 only while its
// cutting plane is in use.
TEST_F(MechModelViewTest, ANoticeRebuildsAnItemAsItsSubscriptionSays) {
    MechModelView shown;
    shown.CreateSubWindows();
    auto *item = new CountingItem(&shown);
    shown.Items().Add(item);
    Notifier redraw, plane, rebuild;
    redraw.Subscribe(item->ChangeListener(), 0);
    plane.Subscribe(item->ChangeListener(), 1);
    rebuild.Subscribe(item->ChangeListener(), 2);
    shown.Redraw();
    ASSERT_EQ(item->builds, 1);
    // Fires and then redraws, since the rebuild shows only in the next draw; the count returned is
    // the running total, not the builds of this one notice.
    const auto buildsAfter = [&](Notifier &notifier) {
        notifier.Fire(0, nullptr);
        shown.Redraw();
        return item->builds;
    };
    shown.ClearRedrawNeeded();
    EXPECT_EQ(buildsAfter(redraw), 1);
    EXPECT_FALSE(shown.RedrawNeeded());
    redraw.Fire(0, nullptr);
    EXPECT_TRUE(shown.RedrawNeeded());
    EXPECT_EQ(buildsAfter(plane), 1);
    EXPECT_EQ(buildsAfter(rebuild), 2);
    // Switching the plane on costs a build of its own: the total goes from 2 to 3 at this redraw,
    // and the plane's notice, ignored before, now makes it 4.
    item->SetPlaneOn(true);
    shown.Redraw();
    EXPECT_EQ(buildsAfter(plane), 4);
}

// Two processes: the master holds no ball, its client one at (10, 0, 0); the master's box is the
// client's, widened.
TEST_F(MechModelViewTest, AGroupsMasterTakesInTheBoxOfEachClient) {
    // The call is registered and numbered before the group starts, so that master and client know
    // it by the same number.
    RemoteCallRegistry::Instance().Add(MechModelView::ExtentCall());
    RemoteCallRegistry::Instance().NumberCalls();
    ForkedGroup group(2, [](std::int32_t) {
        new Ball(Vector3D(10, 0, 0), 1, 7, 0, 0, 1000.0);
        RemoteCall::ServeLoop(0);
    });
    const std::array<float, 6> box = Extent();
    // The ball spans 9 to 11 in x, and the margin of 0.1 is added once; widening in both processes
    // would give 8.79 instead of 8.9.
    const std::array<float, 6> expected{8.9f, -1.1f, -1.1f, 11.1f, 1.1f, 1.1f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(box[i], expected[i]) << i;
    // Ends the client's ServeLoop; without it the client would go on serving and Wait would not
    // see it finish.
    RemoteCall::SendEnd(1);
    EXPECT_EQ(group.Wait(), std::vector<int>{0});
}
