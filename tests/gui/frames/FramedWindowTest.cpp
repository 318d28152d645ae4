/*
 * Exercises framed windows on the simulated desktop: how children are laid out in the main frame's
 * client area, which menu bar the frame shows, who decides about closing, and how content fits its
 * child frame. Small window classes stand in for real content and count their deletions through
 * pointers to locals of the test, so ownership between content and frame can be read as numbers.
 */
#include "gui/frames/ChildFrame.h"
#include "gui/frames/FramedWindow.h"
#include "gui/menus/WindowMenu.h"
#include "gui/managers/ProgramRegistries.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using FramedWindowTest = GuiFixture;

// The last test expects the caption and maximise bits of this style to arrive on the child frame
// as WS_CAPTION and WS_MAXIMIZEBOX.
constexpr std::uint32_t FrameStyle = StyleCaption | StyleSizingFrame | StyleBorder | StyleMaximiseBox |
                                     StyleMinimiseBox | StyleSystemMenu | StyleErase;


// Brings a menu of its own, whose bar holds the window list that the menu test reads.
class Listed : public MenuWindow {
public:
    Listed() : MenuWindow(FrameStyle, 0) {}
    MenuHandler *NewMenuHandler() override { return new WindowMenu; }
};

// A form whose content decides the close request and counts its deletions.
class Closable : public FormWindow {
public:
    // The counter is written in the destructor, so it must outlive the window.
    Closable(std::int32_t answer, std::int32_t *deleted) : FormWindow(FrameStyle, 0), answer_(answer), deleted_(deleted) {}
    ~Closable() override { ++*deleted_; }
    // Only the close request is answered here, with 0 to stay open or 1 to close; every other
    // event takes the normal way through FormWindow.
    std::int32_t OnMessage(Event event) override {
        return event.type == EventCloseRequest ? answer_ : FormWindow::OnMessage(event);
    }

private:
    std::int32_t answer_;
    std::int32_t *deleted_;
};

class CountedFrame : public MdiChildFrame {
public:
    CountedFrame(std::uint32_t style, FramedWindow *content, std::int32_t *deleted)
        : MdiChildFrame(style, content), deleted_(deleted) {}
    ~CountedFrame() override { ++*deleted_; }

private:
    std::int32_t *deleted_;
};

class CountedForm : public Closable {
public:
    CountedForm(std::int32_t answer, std::int32_t *deleted, std::int32_t *framesDeleted)
        : Closable(answer, deleted), framesDeleted_(framesDeleted) {}
    // Overrides the frame that CreateInFrame makes, so that its deletion can be counted too. The
    // form passes itself as the frame's content.
    ChildFrame *NewChildFrame(Window *parent, NativeWindow *delegate, const String &title,
                              std::uint32_t style) override {
        auto *frame = new CountedFrame(style, this, framesDeleted_);
        frame->SetTitle(title);
        frame->Create(parent, nullptr, delegate);
        return frame;
    }

private:
    std::int32_t *framesDeleted_;
};

} // namespace

TEST_F(FramedWindowTest, ChildrenKeepTheirFractionsOfTheClientWhenTheFrameIsResized) {
    const ui::WindowId frame = MainFrameWindow();
    // The menu bar takes its height from the top of the frame, so adding it leaves a client area
    // of exactly 800 by 600.
    desktop.MoveWindow(frame, 0, 0, 800, 600 + WindowTree::MenuBarHeight);
    EXPECT_EQ(Rect(Client().GetWindowRect()), (std::vector<int>{0, 20, 800, 620}));
    auto *child = new Probe;
    // The edges lie at 0.1 and 0.5 of the client in both directions. At 1000 by 500 that gives
    // 100, 50, 500, 250.
    const DeviceRect rect{80, 60, 400, 300};
    child->Create(&Client(), &rect, nullptr);
    desktop.MoveWindow(frame, 0, 0, 1000, 500 + WindowTree::MenuBarHeight);
    EXPECT_EQ(Rect(child->GetWindowRect()), (std::vector<int>{100, 50, 500, 250}));
    // The client grows to 1024 by 748 here, yet the child is expected to keep its rectangle; a
    // tenth of the new size would be about 102 and 75.
    desktop.ShowWindow(frame, SW_MINIMIZE);
    desktop.ShowWindow(frame, SW_SHOWMAXIMIZED);
    EXPECT_EQ(Rect(Client().GetWindowRect()), (std::vector<int>{0, 20, 1024, 768}));
    EXPECT_EQ(Rect(child->GetWindowRect()), (std::vector<int>{100, 50, 500, 250}));
}

TEST_F(FramedWindowTest, AnActiveMenuWindowPutsItsBarOnTheFrameAndThePlaceholderComesBack) {
    auto &registry = dynamic_cast<MenuWindowRegistry &>(*manager.Registry());
    const ui::WindowId frame = MainFrameWindow();
    ASSERT_EQ(desktop.GetMenuItemCount(registry.PlaceholderMenu()), 3);
    EXPECT_EQ(desktop.GetMenu(frame), registry.PlaceholderMenu());
    auto *listed = new Listed;
    listed->Create(&Client(), nullptr, String("Listed"), nullptr);
    listed->Show();
    MenuHandler *handler = listed->Handler();
    EXPECT_EQ(desktop.GetMenu(frame), handler->Handle());
    EXPECT_EQ(registry.ActiveMenuHandler(), handler);
    const ui::MenuId windowList = handler->Bar().SubmenuHandle(WindowListItem);
    // One window is listed and its title is at index 2, so two other entries come before it.
    ASSERT_EQ(desktop.GetMenuItemCount(windowList), 3);
    EXPECT_EQ(desktop.GetMenuString(windowList, 2), "Listed");
    std::int32_t deleted = 0;
    // This form has no menu, so activating it must bring back the placeholder and leave no active
    // handler.
    auto *plain = new Closable(1, &deleted);
    plain->CreateInFrame(&Client(), nullptr, String("Plain"), nullptr);
    plain->Show();
    EXPECT_EQ(desktop.GetMenu(frame), registry.PlaceholderMenu());
    EXPECT_EQ(registry.ActiveMenuHandler(), nullptr);
    listed->BringToTop();
    listed->SetFocus();
    EXPECT_EQ(desktop.GetMenu(frame), handler->Handle());
    // The deleted window is the active one; the registry must forget its handler rather than go on
    // naming it.
    delete listed;
    EXPECT_EQ(registry.ActiveMenuHandler(), nullptr);
}

TEST_F(FramedWindowTest, TheContentsAnswerDecidesWhetherAChildFrameCloses) {
    std::int32_t contents = 0, frames = 0;
    auto *keeps = new CountedForm(0, &contents, &frames);
    keeps->CreateInFrame(&Client(), nullptr, String("Keeps"), nullptr);
    keeps->Show();
    // The request goes to the frame, but the content's answer of 0 stops it, so neither object is
    // deleted.
    desktop.SendMessage(keeps->Frame()->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(contents, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(desktop.IsWindow(keeps->Hwnd()));

    // Separate counters, because the first form is still alive and is deleted only at the end.
    std::int32_t closedContents = 0, closedFrames = 0;
    auto *closes = new CountedForm(1, &closedContents, &closedFrames);
    closes->CreateInFrame(&Client(), nullptr, String("Closes"), nullptr);
    // The handle is taken before the close, since the form no longer exists afterwards and must
    // not be used.
    const ui::WindowId content = closes->Hwnd();
    desktop.SendMessage(closes->Frame()->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(closedContents, 1);
    EXPECT_EQ(closedFrames, 1);
    EXPECT_FALSE(desktop.IsWindow(content));

    // Deleting the content takes its frame with it.
    const ui::WindowId keptFrame = keeps->Frame()->Hwnd();
    delete keeps;
    EXPECT_EQ(contents, 1);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(desktop.IsWindow(keptFrame));
}

TEST_F(FramedWindowTest, TheContentFillsItsFramesClientArea) {
    std::int32_t deleted = 0;
    auto *form = new Closable(1, &deleted);
    const DeviceRect rect{10, 20, 310, 220};
    form->CreateInFrame(&Client(), nullptr, String("Form"), &rect);
    EXPECT_EQ(Rect(form->Frame()->GetWindowRect()), (std::vector<int>{10, 20, 310, 220}));
    gdi::Rect client;
    // The rectangle passed in is the frame's outer one, 300 by 200. The content is compared with
    // the client rectangle, whose origin is 0, so its right and bottom are the width and height.
    desktop.GetClientRect(form->Frame()->Hwnd(), client);
    const DeviceRect inner = form->GetWindowRect();
    EXPECT_EQ(inner.right - inner.left, client.right);
    EXPECT_EQ(inner.bottom - inner.top, client.bottom);
    // WS_CAPTION consists of two bits, so the masked value is compared with the whole constant; a
    // nonzero test would accept a mere border.
    EXPECT_EQ(desktop.Style(form->Frame()->Hwnd()) & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(desktop.Style(form->Frame()->Hwnd()) & WS_MAXIMIZEBOX, WS_MAXIMIZEBOX);
}
