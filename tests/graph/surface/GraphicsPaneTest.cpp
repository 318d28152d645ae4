/*
 * Panes form a tree on a device: a pane's rectangle is relative to its parent, and its origin,
 * clip and region are kept in device coordinates. Drawing adds the origin and first makes the
 * pane's style and area current on the device, which remembers them until another pane draws or
 * the pane is detached. The tests move, clip, relink and destroy panes and compare the recorded
 * calls. Drawing areas are also tested alone, with the bitmap they keep for buffering, and so are
 * the surfaces made for hardcopy.
 */
#include "graph/surface/GraphicsPane.h"
#include "graph/HardcopyBase.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/NativeWindow.h"
#include "tests/graph/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
void ExpectRect(const DeviceRect &r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

void ExpectPoint(DevicePoint p, int x, int y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

// Entries are matched by their start, so the arguments after a call's name do not matter.
int Count(const std::vector<std::string> &log, const std::string &prefix) {
    return int(
        std::count_if(log.begin(), log.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
}

// A window without a screen behind it, whose size a test can change through outer.
class FixedWindow : public win::NativeWindow {
public:
    // Both corners belong to the window, so this is 100 x 50. Pane rectangles differ: their right
    // and bottom edges lie outside.
    gdi::Rect outer{0, 0, 99, 49};
    gdi::Rect OuterRect() const override { return outer; }
    gdi::Rect ClientRect() const override {
        return {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    }
    win::NativeWindow *Parent() const override { return nullptr; }
    bool IsFrame() const override { return false; }
    bool IsVisible() const override { return true; }
    gdi::DeviceContext *AcquireDC() override { return nullptr; }
    bool ReleaseDC(gdi::DeviceContext *) override { return false; }
};

// A root surface on a 1024 x 768 device holding a parent pane at (100, 50) of 400 x 300.
struct PaneFixture : ::testing::Test {
    RecordingDevice device;
    // The order of these members matters: a pane refers to its parent and the root to the device,
    // and destruction runs the other way round.
    GraphicsWindow root{&device};
    GraphicsPane parent{&root};
    PaneFixture() { parent.SetRect({100, 50, 500, 350}); }
};
} // namespace

TEST_F(PaneFixture, OriginFollowsParentAndMovesWithIt) {
    GraphicsPane child(&parent);
    child.SetRect({10, 20, 60, 70});
    // 100 + 10 and 50 + 20. The parent's move by (5, 5) below shifts the child's origin and clip
    // without another call on the child.
    ExpectPoint(child.GetOrigin(), 110, 70);
    ASSERT_TRUE(child.Area().clip);
    ExpectRect(*child.Area().clip, 110, 70, 160, 120);
    parent.SetPosition({105, 55});
    ExpectPoint(parent.GetOrigin(), 105, 55);
    ExpectPoint(child.GetOrigin(), 115, 75);
    ExpectRect(*child.Area().clip, 115, 75, 165, 125);
    // The position is relative to the parent, so it stays when the parent moves.
    ExpectPoint(child.GetPosition(), 10, 20);
}

TEST_F(PaneFixture, VisibleRectIsCutByParentAndInOwnCoordinates) {
    GraphicsPane child(&parent);
    // Only 400 - 350 = 50 by 300 - 250 = 50 of the child lies inside the parent, which ends at
    // (500, 350) on the device.
    child.SetRect({350, 250, 450, 350});
    ExpectRect(child.GetVisibleRect(), 0, 0, 50, 50);
    ExpectRect(*child.Area().clip, 450, 300, 500, 350);
    const DeviceRect own{10, 10, 100, 100};
    child.SetClip(&own); // the own clip narrows the device clip
    // The own clip starts at 450 + 10 and 300 + 10. Its far corner (550, 400) is still cut to the
    // parent's.
    ExpectRect(*child.Area().clip, 460, 310, 500, 350);
}

TEST_F(PaneFixture, PaneOutsideParentGetsEmptyVisibleRectAndClip) {
    GraphicsPane child(&parent);
    child.SetRect({600, 400, 650, 450});
    ExpectRect(child.GetVisibleRect(), 0, 0, 0, 0);
    ASSERT_TRUE(child.Area().clip);
    // The clip is an empty rectangle at the pane's origin, not an absent one: without a clip,
    // drawing would not be held back.
    ExpectRect(*child.Area().clip, 700, 450, 700, 450);
    EXPECT_TRUE(child.Area().clip->IsEmpty());
}

TEST_F(PaneFixture, DrawingAddsOriginAndClipsToVisiblePart) {
    GraphicsPane child(&parent);
    child.SetRect({10, 20, 60, 70});
    device.log.clear();
    child.LineTo({1, 2});
    const DevicePoint points[] = {{0, 0}, {5, 5}};
    child.Polyline(points, 2, false);
    child.FillRect({0, 0, 5, 5});
    child.Text({3, 4}, String("x"));
    EXPECT_EQ(Count(device.log, "SelectColorTable"), 0);
    // The text is the last entry, so nothing is sent to the device after the drawing call itself.
    EXPECT_EQ(device.log.back(), "Text 113 74 x");
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "LineTo 111 72"), device.log.end());
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "FillRect 110,70,115,75"), device.log.end());
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "SetClipRect 110,70,160,120"),
              device.log.end());
}

TEST_F(PaneFixture, StyleAndAreaArePushedOnlyWhenNotCurrent) {
    device.log.clear();
    parent.LineTo({1, 1});
    parent.LineTo({2, 2});
    // The first line sends the whole state and the second finds it current, so one entry of each
    // is left.
    for (const char *push : {"SetColor", "SetBackground", "SetLineWidth", "SetDashPattern", "SelectFont",
                             "SetTextAlign", "SetMode", "MoveTo", "SetWindow", "SetClipRect"})
        EXPECT_EQ(Count(device.log, push), 1) << push;
    GraphicsPane other(&root);
    device.log.clear();
    other.LineTo({1, 1});
    // Drawing with another pane in between takes away the parent's place on the device, so its
    // state is sent a second time.
    parent.LineTo({3, 3});
    EXPECT_EQ(Count(device.log, "SetColor"), 2);
    EXPECT_EQ(Count(device.log, "SetWindow"), 2);
}

TEST_F(PaneFixture, AddChildAttachesStyleAndCopiesColorTableAndBuffering) {
    RecordingDevice other;
    GraphicsWindow otherRoot(&other);
    otherRoot.Style().colorTable = 7;
    otherRoot.Area().buffered = 1;
    GraphicsPane child(&parent);
    // Drawing makes the child's style and area current on the first device, which has to let go of
    // them when the child moves.
    child.LineTo({0, 0});
    EXPECT_EQ(device.CurrentArea(), &child.Area());
    // One call is enough to move a child: it leaves the old parent's list as well.
    otherRoot.AddChild(child);
    EXPECT_EQ(child.Parent(), &otherRoot);
    EXPECT_EQ(parent.FirstChild(), nullptr);
    EXPECT_EQ(child.Device(), &other);
    EXPECT_EQ(child.Style().device, &other);
    EXPECT_EQ(child.Area().device, &other);
    // A pointer kept here would let the old device go on using a pane that now belongs to another
    // one.
    EXPECT_EQ(device.CurrentArea(), nullptr);
    EXPECT_EQ(device.CurrentStyle(), nullptr);
    EXPECT_EQ(child.Style().colorTable, 7);
    EXPECT_EQ(child.Area().buffered, 1);
}

TEST_F(PaneFixture, RemoveChildUnlinksAndDetaches) {
    GraphicsPane first(&parent);
    GraphicsPane second(&parent);
    GraphicsPane third(&parent);
    third.LineTo({0, 0});
    // New children go to the front, so the list is third, second, first. Taking out the middle one
    // has to join its neighbours.
    parent.RemoveChild(second);
    EXPECT_EQ(parent.FirstChild(), &third);
    EXPECT_EQ(third.NextSibling(), &first);
    parent.RemoveChild(third);
    EXPECT_EQ(parent.FirstChild(), &first);
    EXPECT_EQ(third.Parent(), nullptr);
    EXPECT_EQ(third.Device(), nullptr);
    EXPECT_EQ(third.Style().device, nullptr);
    EXPECT_EQ(third.Area().selected, 0);
    EXPECT_EQ(device.CurrentArea(), nullptr);
    // Without a parent the origin falls back to zero, as nothing is left to add to it.
    ExpectPoint(third.GetOrigin(), 0, 0);
    device.log.clear();
    parent.RemoveChild(third); // no parent: nothing happens
    third.LineTo({0, 0});      // no device: nothing drawn
    EXPECT_TRUE(device.log.empty());
}

TEST_F(PaneFixture, DestroyedParentLeavesChildrenParentless) {
    auto middle = std::make_unique<GraphicsPane>(&parent);
    GraphicsPane child(middle.get());
    // The middle pane unlinks itself from its parent and lets its children go without deleting
    // them; the child here is a local object.
    middle.reset();
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(parent.FirstChild(), nullptr);
}

TEST_F(PaneFixture, RegionOriginMovesWithPane) {
    GraphicsPane child(&parent);
    child.SetRect({10, 20, 60, 70});
    // The region is given in the pane's coordinates and kept in device coordinates, so it has to
    // be shifted whenever an ancestor moves.
    child.SetRegion(Region(DeviceRect{0, 0, 5, 5}));
    ExpectPoint(child.Area().region.Origin(), 110, 70);
    ExpectRect(child.Area().region.At(0), 110, 70, 115, 75);
    parent.SetPosition({101, 51});
    ExpectPoint(child.Area().region.Origin(), 111, 71);
}

TEST_F(PaneFixture, CopyToScreenReachesEveryBufferedChildInItsCoordinates) {
    FixedWindow window;
    GraphicsPane child(&parent);
    child.SetRect({10, 20, 60, 70});
    // The windows come before buffering is switched on, because the bitmap takes its size from the
    // window.
    child.Area().SetWindow(&window);
    parent.Area().SetWindow(&window);
    // Set on the parent alone, yet two copies are expected below: the setting passes down to the
    // child. The root is not buffered and adds no copy.
    parent.SetBuffered(true);
    device.log.clear();
    root.CopyToScreen(nullptr);
    EXPECT_EQ(Count(device.log, "CopyToScreen"), 2);
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "CopyToScreen 110,70,160,120"),
              device.log.end());
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "CopyToScreen 100,50,500,350"),
              device.log.end());
    device.log.clear();
    // The part is in the root's coordinates and is cut with each pane: the child's 110,70,160,120
    // leaves 110,70,120,80.
    const DeviceRect part{0, 0, 120, 80};
    root.CopyToScreen(&part);
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "CopyToScreen 110,70,120,80"),
              device.log.end());
}

TEST(DrawingAreaTest, SetBufferedMakesWindowSizedBitmapOnce) {
    FixedWindow window;
    DrawingArea area;
    EXPECT_TRUE(area.SetBuffered(false)); // the current flag: nothing happens
    EXPECT_EQ(area.bitmap, nullptr);
    area.SetWindow(&window);
    // The result is true when the flag already had this value, and false when it changed while no
    // device had the area selected. The bitmap is made in either case of selection.
    EXPECT_FALSE(area.SetBuffered(true)); // not selected
    ASSERT_NE(area.bitmap, nullptr);
    EXPECT_EQ(area.bitmap->Width(), 100);
    EXPECT_EQ(area.bitmap->Height(), 50);
    gdi::Bitmap *made = area.bitmap;
    EXPECT_TRUE(area.SetBuffered(true));
    EXPECT_FALSE(area.SetBuffered(false));
    EXPECT_EQ(area.bitmap, made); // kept when switched off
    EXPECT_FALSE(area.SetBuffered(true));
    EXPECT_EQ(area.bitmap, made);
    window.outer = {10, 10, 209, 109};
    // The bitmap's size is looked at when buffering goes from off to on, so a new window size
    // needs this switch: 209 - 10 + 1 = 200 wide.
    area.SetBuffered(false);
    area.SetBuffered(true);
    EXPECT_EQ(area.bitmap->Width(), 200);
    EXPECT_EQ(area.bitmapHeight, 100);
}

TEST(DrawingAreaTest, BitmapInUseIsNotReplaced) {
    FixedWindow window;
    DrawingArea area;
    area.SetWindow(&window);
    area.SetBuffered(true);
    // A bitmap with a user cannot be deleted. The new window size of 11 x 11 calls for another
    // bitmap, so switching on has to fail.
    area.bitmap->AddUser();
    area.SetBuffered(false);
    window.outer = {0, 0, 10, 10};
    try {
        area.SetBuffered(true);
        FAIL() << "no exception";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Error deleting bitmap!");
    }
    // The area still holds the old bitmap after the exception, and its user is taken off before
    // the area goes away.
    area.bitmap->RemoveUser();
}

TEST(DrawingAreaTest, SelectedAreaPassesChangesToDevice) {
    RecordingDevice device;
    DrawingArea area;
    const DeviceRect clip{1, 2, 3, 4};
    area.SetClip(&clip);
    // Until a device selects the area, a change is just stored in it.
    EXPECT_TRUE(device.log.empty());
    device.SelectArea(&area);
    device.log.clear();
    // A null pointer removes the clip, and the device is told at once because the area is
    // selected.
    area.SetClip(nullptr);
    EXPECT_EQ(device.log, std::vector<std::string>{"SetClipRect none"});
    EXPECT_FALSE(area.clip);
    FixedWindow window;
    area.SetWindow(&window);
    EXPECT_EQ(device.log.back(), "SetWindow window");
    area.SetBuffered(true);
    EXPECT_EQ(device.log.back(), "SetBuffered 1");
}

TEST(HardcopyBaseTest, CreatedSurfacesArePanesOfTheParent) {
    RecordingDevice device;
    GraphicsWindow root(&device);
    HardcopyBase manager;
    // The caller owns the surfaces. They are declared after the root, so they go before it and can
    // still unlink themselves.
    std::unique_ptr<GraphicsPane> caption(manager.CreateCaptionSurface(nullptr, &root));
    std::unique_ptr<GraphicsPane> title(manager.CreateTitleSurface(nullptr, &root));
    std::unique_ptr<GraphicsPane> plot(manager.CreatePlotSurface(nullptr, &root));
    // The plot surface was made last, and the newest child comes first.
    EXPECT_EQ(root.FirstChild(), plot.get());
    for (GraphicsPane *pane : {caption.get(), title.get(), plot.get()}) {
        EXPECT_EQ(pane->Parent(), &root);
        EXPECT_EQ(pane->Device(), &device);
    }
}
