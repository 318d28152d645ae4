/*
 * Checks that a view list redraws on the model's cycle notifier only once initialised, and that
 * its subscription ends when the list is destroyed.
 */
#include "modelplot/MechViewList.h"

#include "model/cycle/ModelState.h"

#include <gtest/gtest.h>

namespace {

struct CountingViewList : MechViewList {
    void AfterCommand() override { ++redraws; }
    int redraws = 0;
};

} // namespace

TEST(MechViewListTest, RedrawsWheneverTheCyclesPlotNotifierFiresFromItsStartOn) {
    Notifier &plot = ModelState::Instance().cycleNotifier;
    // The notifier is shared and may already have subscribers, so counts are compared with this
    // one.
    const int before = plot.Count();
    {
        CountingViewList views;
        plot.Fire(0, nullptr);
        EXPECT_EQ(views.redraws, 0);
        views.Initialise(0, nullptr);
        EXPECT_EQ(plot.Count(), before + 1);
        EXPECT_TRUE(plot.Query(nullptr, 0));
        plot.Fire(20, nullptr);
        plot.Fire(40, nullptr);
        EXPECT_EQ(views.redraws, 2);
        EXPECT_STREQ(views.Name(), "ViewList");
    }
    EXPECT_EQ(plot.Count(), before);
}
