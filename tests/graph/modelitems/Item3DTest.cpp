/*
 * Follows display-list items through drawing passes, checking when each rebuilds its own list and
 * when linked items share a merged one. Every pass starts with an empty device log and caption, so
 * the counts taken afterwards belong to that pass alone. Linked items hand their primitives to the
 * first of them, which draws for the group; a change to one therefore has to reach its partners.
 */
#include "graph/modelitems/Item3D.h"

#include "graph/style/NamedColors.h"
#include "tests/graph/modelitems/ModelItemFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two spheres, left and right of the model centre, seen from 10 units along -y in perspective; each
// sphere is drawn as two shaded discs.
class Item3DTest : public ::testing::Test {
protected:
    Item3DTest() {
        Window3D &window = view.Window();
        window.SetPoint(Vec3f());
        window.distance = 10.0f;
        // Automatic distance is turned off so that the 10 units set above hold when Update works
        // out the view.
        window.autoDistance = 0;
        window.Update();
        view.Items().Add(first);
        view.Items().Add(second);
        ParseAll(*first, "numshade 2");
        ParseAll(*second, "numshade 2");
    }

    // The discs drawn of the item's sphere in the last pass.
    int Discs(TestItem3D &item) {
        const DevicePoint at = view.Window().Map(view.Window().Transform(item.place));
        // Discs of one sphere share its centre, so matching the centre counts them. The closing
        // space keeps a y of 25 from matching 250.
        const std::string prefix = "FillCircle " + std::to_string(at.x) + " " + std::to_string(at.y) + " ";
        return int(std::count_if(view.device.log.begin(), view.device.log.end(),
                                 [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
    }
    int Sorts() {
        const std::vector<std::string> &lines = view.Lines().lines;
        return int(std::count(lines.begin(), lines.end(), "push << Sorting 2 items >>"));
    }
    void Redraw() {
        view.device.log.clear();
        view.Lines().lines.clear();
        view.Items().DrawAll();
    }

    ItemView view;
    TestItem3D *first = new TestItem3D(&view, Vec3f(-2, 0, 0));
    TestItem3D *second = new TestItem3D(&view, Vec3f(2, 0, 0));
};

} // namespace

TEST_F(Item3DTest, AnUnlinkedItemRebuildsOnlyWhenChangedAndDrawsEveryPass) {
    Redraw();
    Redraw();
    EXPECT_EQ(first->builds, 1);
    EXPECT_EQ(Discs(*first), 2);
    EXPECT_EQ(Discs(*second), 2);
    first->SetColor(0, NamedColors::At(NamedColors::Green));
    Redraw();
    EXPECT_EQ(first->builds, 2);
    EXPECT_EQ(second->builds, 1);
}

TEST_F(Item3DTest, LinkedItemsAreSortedAndDrawnTogetherByTheFirst) {
    ParseAll(*first, "link on sort on");
    ParseAll(*second, "link on sort on");
    Redraw();
    EXPECT_EQ(Sorts(), 1);
    EXPECT_EQ(Discs(*first), 2);
    EXPECT_EQ(Discs(*second), 2);
    // The merged list belongs to the first linked item; the second's stays empty although its
    // sphere is drawn.
    EXPECT_EQ(first->MergedList().Count(), 2);
    EXPECT_EQ(second->MergedList().Count(), 0);

    // With shade on the merged list is rebuilt at every pass: the first item's primitives, moved into
    // the list being rebuilt, come back with it.
    Redraw();
    EXPECT_EQ(Discs(*first), 2);
    EXPECT_EQ(Discs(*second), 2);
    second->SetColor(0, NamedColors::At(NamedColors::Green));
    Redraw();
    EXPECT_EQ(Discs(*first), 2);
    EXPECT_EQ(Discs(*second), 2);
}

TEST_F(Item3DTest, WithoutShadeTheMergedListIsKeptUntilSomethingChanges) {
    ParseAll(*first, "link on shade off");
    ParseAll(*second, "link on shade off");
    Redraw();
    Redraw();
    EXPECT_EQ(first->builds, 1);
    EXPECT_EQ(second->builds, 1);
    // Without shade a sphere is one circle, not two discs, so two entries cover both items.
    EXPECT_EQ(view.Drawn({"FillCircle"}).size(), 2u) << "each sphere once";
}

TEST_F(Item3DTest, PartnersRebuildWhenALinkedItemGoesLeavesOrUnlinks) {
    auto *third = new TestItem3D(&view, Vec3f(0, 0, 2));
    view.Items().Add(third);
    for (TestItem3D *item : {first, second, third})
        ParseAll(*item, "link on shade off");
    Redraw();

    // The merged list still holds this item's sphere, so deactivating it must mark the first item
    // changed, or the next pass would draw the sphere again.
    second->SetActive(false);
    EXPECT_TRUE(first->IsChanged());
    EXPECT_EQ(second->OwnList().Count(), 0);
    Redraw();
    EXPECT_EQ(Discs(*first), 1);
    EXPECT_EQ(Discs(*second), 0);
    EXPECT_EQ(Discs(*third), 1);

    view.Items().Remove(third->Number());
    EXPECT_TRUE(first->IsChanged());
    Redraw();
    EXPECT_EQ(first->MergedList().Count(), 1);

    second->SetActive(true);
    Redraw();
    // Linking had moved the first item's sphere into the merged list. Once unlinked it draws from
    // its own list, which must be rebuilt for the sphere to appear.
    ParseAll(*first, "link off");
    Redraw();
    EXPECT_EQ(Discs(*first), 1) << "its primitives were in the merged list";
    EXPECT_EQ(Discs(*second), 1);
}

TEST_F(Item3DTest, ClosingTheWindowEmptiesTheOwnListForARebuild) {
    Redraw();
    first->Invalidate();
    EXPECT_EQ(first->OwnList().Count(), 0);
    EXPECT_TRUE(first->IsChanged());
    Redraw();
    // One build for the first pass and one for the pass after Invalidate.
    EXPECT_EQ(first->builds, 2);
    EXPECT_EQ(Discs(*first), 2);
}
