/*
 * Tests the main menu, the window menu beneath it and the list that groups entries for creation.
 * Menus are built against the fixture's desktop, so a test can compare the item tree, found by id,
 * with the native popups, read by position. Commands are run by id, and the lines they post are
 * drained from the fixture's manager and compared with their flags. File commands get their
 * answers from a chooser hook and change the process's working directory, which the test puts back
 * each time.
 */
#include "gui/menus/MainMenu.h"
#include "graph/ViewList1.h"
#include "graph/devices/DeviceList.h"
#include "graph/views/View.h"
#include "gui/menus/CreateMenuList.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/Paths.h"
#include "platform/ui/FileChooser.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t PrintViewItem = 105;
constexpr std::int32_t OutputTypeItem = 106;

// A view that a test can show in a window.
class ShownView : public View {
public:
    using View::View;
    // Makes Attach callable from a test; a null window takes the view out again.
    void ShowIn(GraphicsWindow *window) { Attach(window); }
};

class ShowableList : public ViewList1 {
public:
    // The list creates its views through this override, which is what makes the casts to ShownView
    // in the tests valid.
    ViewBase *NewView() override { return new ShownView(this); }
};

struct MainMenuTest : GuiFixture {
    // Declared before the menu, so it is destroyed after the menu that was given its address.
    ShowableList views;
    std::unique_ptr<MainMenu> menu;

    MainMenuTest() { views.Reset(); }
    // The list may be null, which gives a menu without the Views popup. Build is a separate call
    // after construction, and calling Make again replaces the menu.
    void Make(ViewList1 *list) {
        menu = std::make_unique<MainMenu>(&console, list);
        menu->Build();
    }
    // The texts of the native popup of the item, as the layer shows them.
    std::vector<std::string> NativeTexts(std::int32_t id) {
        std::vector<std::string> texts;
        const ui::MenuId popup = menu->Bar().SubmenuHandle(id);
        for (int i = 0; i < desktop.GetMenuItemCount(popup); ++i)
            texts.push_back(desktop.GetMenuString(popup, i));
        return texts;
    }
    // The id must exist: Find returns null for an unknown one and the result is dereferenced here.
    bool Checked(std::int32_t id) { return menu->Bar().Find(id)->state & ItemChecked; }
    bool Disabled(std::int32_t id) { return menu->Bar().Find(id)->state & ItemDisabled; }
    std::vector<std::pair<std::string, int>> Posted() {
        std::vector<std::pair<std::string, int>> lines;
        while (manager.HasLine()) {
            // Starts at a value no test expects, so a flag that PopLine left unset would show up
            // as 9 instead of 0.
            std::uint8_t flag = 9;
            const String line = manager.PopLine(&flag);
            lines.emplace_back(line.Text(), flag);
        }
        return lines;
    }
};

} // namespace

TEST_F(MainMenuTest, OpeningFileListsTheViewsNumberedUpToTenAndTheDevices) {
    for (std::int32_t i = 1; i <= 11; ++i)
        views.CreateView(ViewKey(i));
    std::vector<ViewBase *> all;
    for (ViewBase *view = views.First(); view; view = views.NextOf(view))
        all.push_back(view);
    // One view is there from the start, so eleven creations make twelve.
    ASSERT_EQ(all.size(), 12u);
    static_cast<ShownView *>(all[2])->ShowIn(&screen);
    Make(&views);
    EXPECT_TRUE(menu->OnPopup(100));
    const std::vector<std::string> texts = NativeTexts(PrintViewItem);
    ASSERT_EQ(texts.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const std::string key = all[i]->Key().Text().Text();
        // The first ten views are numbered, from "&1 " to "&10 "; the eleventh and twelfth show
        // their bare key. Their item ids run from 0xCF00 in list order, and only the view attached
        // to a window, index 2, is checked.
        EXPECT_EQ(texts[i], i < 10 ? "&" + std::to_string(i + 1) + " " + key : key);
        EXPECT_EQ(Checked(0xCF00 + std::int32_t(i)), i == 2) << i;
    }
    const std::vector<std::string> devices = NativeTexts(OutputTypeItem);
    ASSERT_EQ(devices.size(), DeviceList::Instance().Count());
    for (std::size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(devices[i].substr(0, 3), "&" + std::to_string(i + 1) + " ");
    // Opened again, the popups are made anew.
    menu->OnPopup(100);
    EXPECT_EQ(NativeTexts(PrintViewItem).size(), 12u);
    // Detaches the view before the list that holds it is destroyed.
    static_cast<ShownView *>(all[2])->ShowIn(nullptr);
}

TEST_F(MainMenuTest, WithoutAViewListPrintViewIsDisabledAndThereIsNoViewsPopup) {
    Make(nullptr);
    menu->OnPopup(100);
    EXPECT_TRUE(Disabled(PrintViewItem));
    EXPECT_EQ(menu->Bar().Find(200), nullptr);
    std::vector<std::string> bar;
    for (int i = 0; i < desktop.GetMenuItemCount(menu->Handle()); ++i)
        bar.push_back(desktop.GetMenuString(menu->Handle(), i));
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Settings", "&Window", "&Help"}));
    EXPECT_EQ(NativeTexts(100),
              (std::vector<std::string>{"&New", "", "&Call...", "", "&Save...", "&Restore...", "",
                                        "&Print View", "&Output Type", "Print Se&tup...", "", "E&xit"}));
}

TEST_F(MainMenuTest, TheViewsPopupHoldsEachViewsCommands) {
    views.CreateView(ViewKey(1));
    Make(&views);
    EXPECT_FALSE(menu->OnPopup(200));
    // FindPopupOwner is the reverse of SubmenuHandle: it leads from the native popup back to the
    // item id.
    EXPECT_EQ(menu->FindPopupOwner(menu->Bar().SubmenuHandle(0xC000)), 0xC000);
    EXPECT_EQ(NativeTexts(0xC005),
              (std::vector<std::string>{"&Show", "&Print", "", "&Copy...", "", "&Remove"}));
    // Each of the two views takes five ids, its popup and then four commands: 0xC000 to 0xC004 and
    // 0xC005 to 0xC009. The last is Remove, disabled for the view the list began with and enabled
    // for the one created here.
    EXPECT_TRUE(Disabled(0xC004));
    EXPECT_FALSE(Disabled(0xC009));
    EXPECT_TRUE(menu->OnCommand(0xC009));
    EXPECT_EQ(views.Find(ViewKey(1)), nullptr);
}

TEST_F(MainMenuTest, FileCommandsAskForTheFileEnterItsFolderAndPostTheLine) {
    const fs::path saved = fs::current_path();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("main-menu-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "my run.sav") << "x";
    // One answer for each request, in the order of the commands below; the leading flag means
    // cancelled. Command 101 asks for no file, so three answers serve four commands.
    std::deque<ui::FileChooserAnswer> answers = {
        {false, (folder / "out.sav").string()}, {false, (folder / "my run.sav").string()}, {true, ""}};
    std::vector<bool> open;
    ui::SetFileChooserHook([&](const ui::FileChooserRequest &request) {
        open.push_back(request.open);
        const ui::FileChooserAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
    Make(&views);
    EXPECT_TRUE(menu->OnCommand(103));
    EXPECT_EQ(std::string(CurrentDirectory().Text()), folder.string() + "/");
    // A chosen file moves the process into its folder. Going back here lets the next command show
    // its own effect, and lets the check after the cancelled one mean something.
    fs::current_path(saved);
    EXPECT_TRUE(menu->OnCommand(104));
    fs::current_path(saved);
    // Cancelled: nothing posted, the working directory stays.
    EXPECT_TRUE(menu->OnCommand(102));
    EXPECT_EQ(fs::current_path(), saved);
    EXPECT_TRUE(menu->OnCommand(101));
    // The hook refers to local variables, so it has to be removed before they go out of scope.
    ui::SetFileChooserHook(nullptr);
    fs::current_path(saved);
    fs::remove_all(folder);
    EXPECT_EQ(open, (std::vector<bool>{false, true, true}));
    // The file names come without their folder, which is now the working directory, and only the
    // name with a space is quoted.
    EXPECT_EQ(Posted(), (std::vector<std::pair<std::string, int>>{
                            {"save out.sav", 0}, {"restore 'my run.sav'", 0}, {"new", 0}}));
}

TEST_F(MainMenuTest, KeysFindItemsInSubmenusAndCascadeWithoutChildrenDoesNothing) {
    // Records each command before passing it on, which shows that a key press reaches OnCommand
    // with the id of the matching item, two popups deep.
    class KeyedMenu : public WindowMenu {
    public:
        void Build() override {
            WindowMenu::Build();
            // The first argument is the parent's id, with 0 for the bar, so 12 sits below 11,
            // which sits below 10. The tilde marks the letter that the native text marks with an
            // ampersand.
            AddItem(0, 10, String("~Tools"));
            AddItem(10, 11, String("~Deep"));
            AddItem(11, 12, String("~Run"), 0x10012);
        }
        bool OnCommand(std::int32_t id) override {
            ran.push_back(id);
            return WindowMenu::OnCommand(id);
        }
        std::vector<std::int32_t> ran;
    } keyed;
    keyed.Build();
    EXPECT_TRUE(keyed.HandleKey(0x10012));
    EXPECT_FALSE(keyed.HandleKey(0x10013));
    EXPECT_EQ(keyed.ran, std::vector<std::int32_t>{12});
    EXPECT_EQ(desktop.GetMenuString(keyed.Bar().SubmenuHandle(11), 0), "&Run\tCtrl+R");
    EXPECT_NO_THROW(keyed.OnCommand(CascadeItem));
    EXPECT_NO_THROW(keyed.OnCommand(TileItem));
    keyed.CheckItem(12, true);
    EXPECT_EQ(desktop.GetMenuState(keyed.Bar().SubmenuHandle(11), 0) & ui::MF_CHECKED, ui::MF_CHECKED);
    // Clearing 10 also removes 12, two levels further down, but 10 itself stays and can take new
    // items.
    keyed.ClearMenu(10);
    EXPECT_EQ(keyed.Bar().Find(12), nullptr);
    keyed.AddItem(10, 13, String("~Again"));
    EXPECT_EQ(desktop.GetMenuString(keyed.Bar().SubmenuHandle(10), 0), "&Again");
    keyed.ClearMenu(0);
    EXPECT_EQ(desktop.GetMenuItemCount(keyed.Handle()), 0);
}

TEST(CreateMenuListTest, GroupsGatherTheirEntriesOnceInPageOrder) {
    CreateMenuList list;
    list.Add(String("Geometry"), 0, 0);
    list.Add(String("Ball"), 5, 1);
    // Differs from the first group only in case, so while CaseSensitive is 0 it adds no entry and
    // the list stays at two.
    list.Add(String("geometry"), 0, 0);
    list.AddToGroup(String("Geometry"), String("Wall"), 7, 2);
    list.AddToGroup(String("Geometry"), String("Cell"), 8, 3);
    ASSERT_EQ(list.Entries().size(), 2u);
    const CreateMenuList &group = *list.Entries()[0]->children;
    ASSERT_EQ(group.Entries().size(), 2u);
    EXPECT_EQ(group.Entries()[1]->label.Compare("Cell"), 0);
    EXPECT_EQ(group.Entries()[1]->typeId, 8);
    // The search goes down into the groups and ignores case, so "cell" finds the Cell entry inside
    // Geometry.
    EXPECT_EQ(list.FindGroup(String("cell"))->flag, 3);
    // This is a global setting, so it is put back right after the one call that needs it. With it
    // on, "geometry" counts as a new third entry.
    CaseSensitive = 1;
    list.Add(String("geometry"), 0, 0);
    CaseSensitive = 0;
    EXPECT_EQ(list.Entries().size(), 3u);
    // An unknown group is an error; it is not created on demand.
    EXPECT_THROW(list.AddToGroup(String("None"), String("x"), 1, 1), TVRExcept);
    list.Clear();
    EXPECT_TRUE(list.Entries().empty());
}
