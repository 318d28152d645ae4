/*
 * Drives the caption dialog through scripted runs and checks what reaches the view. Steps handed
 * to Then() and the button given to Click() are queued first, because Run() opens the dialog,
 * plays them and returns only after it closes. Button 1 is OK and makes Run() return true; button
 * 2 is Cancel and makes it return false.
 */
#include "gui/views/CaptionDialog.h"
#include "graph/ModelViewList.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/TitleWindow.h"
#include "graph/views/ModelView.h"
#include "gui/controls/Control.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace {

struct CaptionDialogTest : DialogFixture {
    ModelViewList views;
    CaptionDialog &dialog = TheCaptionDialog();
    ModelView *view = nullptr;

    CaptionDialogTest() {
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
    }
    // Setting text alone does not tell the dialog of an edit, so the edit's event is sent as well.
    void Type(std::int32_t id, const char *text) {
        dialog.Control(id)->SetText(String(text));
        dialog.OnCommand(id, dialog.Control(id), 0, 0);
    }
};

} // namespace

TEST_F(CaptionDialogTest, TheCaptionWidthIsKeptInAByteAndClampedOnOk) {
    struct Case {
        const char *typed;
        int shown;
        int applied;
    };
    // The edit wraps at 256, so 300 shows as 300 - 256 = 44, which is within the limits and is
    // applied. 80 and 3 are shown as typed and only become 50 and 5 on OK.
    for (const Case c : {Case{"80", 80, 50}, Case{"3", 3, 5}, Case{"300", 44, 44}}) {
        Then([&, c] {
            EXPECT_EQ(std::string(dialog.Window()->Title().Text()), "Options for View 1");
            Type(13, c.typed);
            EXPECT_EQ(dialog.GetInt(13), c.shown) << c.typed;
        });
        Click(dialog, 1);
        EXPECT_TRUE(dialog.Run(nullptr, *view));
        EXPECT_EQ(view->Caption()->Size(), c.applied) << c.typed;
    }
}

TEST_F(CaptionDialogTest, OkAppliesTheTitleAndColoursAndCancelNothing) {
    // Only notifications from the OK run are counted; the number is fixed before the cancelled run
    // starts.
    const int changes = [&] {
        int fired = 0;
        struct Counter : Listener {
            int &count;
            explicit Counter(int &count) : count(count) {}
            void OnNotify(Notifier &, std::int32_t, std::int32_t, void *) override { ++count; }
        };
        Counter counter(fired);
        view->ChangeNotifier().Subscribe(counter, 0);
        Then([&] {
            Type(23, "Run A");
            dialog.SetColor(31, Color{255, 0, 0, 0});
            dialog.OnCommand(31, dialog.Control(31), 0, 0);
        });
        Click(dialog, 1);
        EXPECT_TRUE(dialog.Run(nullptr, *view));
        return fired;
    }();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(std::string(view->Title()->Title().Text()), "Run A");
    EXPECT_EQ(view->Background().red, 255);
    EXPECT_EQ(view->Background().green, 0);
    // Control 10 is pressed too, so Cancel has both a title and the caption's visible flag to
    // discard.
    Then([&] {
        Type(23, "Run B");
        dialog.OnCommand(10, dialog.Control(10), 0, 0);
    });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.Run(nullptr, *view));
    EXPECT_EQ(std::string(view->Title()->Title().Text()), "Run A");
    EXPECT_TRUE(view->Caption()->VisibleFlag());
}
