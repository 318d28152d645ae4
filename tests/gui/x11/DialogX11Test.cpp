#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "durv/ranges/RangeElement.h"
#include "graph/ScreenDevice.h"
#include "graph/charts/HistLocPlotItem.h"
#include "graph/devices/WindowDevice.h"
#include "graph/hardcopy/PostScriptDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/common/VectorDialog.h"
#include "gui/devices/PrintSetupPage.h"
#include "gui/dialogs/DialogPage.h"
#include "gui/dialogs/DialogWindow.h"
#include "gui/items/HistLocPlotItemPage.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/ranges/LineRangeGui.h"
#include "gui/ranges/RangeDialog.h"
#include "gui/ranges/RangeElementGui.h"
#include "gui/views/camera/CameraDialog.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/ProgramIdentity.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "model2d/ranges/RangeElements2D.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Display.h"
#include "platform/ui/LiveWindowSystem.h"
#include "platform/ui/X11Host.h"
#include "tests/Installed.h"
#include "tests/gui/x11/ProgramRun.h"
#include "tests/gui/x11/XInput.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace {

constexpr std::uintptr_t StepTimer = 77;
constexpr int MaxTicks = 200;

// A page that runs its scripted steps at the ticks of its timer, and keeps its commands. A step
// waits for the commands of the steps before it, so that a slow server does not reorder them; a
// script that stalls ends the dialog with -1.
template <class Page> class Scripted : public Page {
public:
    void SetValues() override {
        Page::SetValues();
        Layer()->SetTimer(this->Window()->Hwnd(), StepTimer, 150);
    }
    bool OnEvent(Event event) override {
        if (event.type != EventTimer)
            return Page::OnEvent(event);
        if (++ticks > MaxTicks)
            this->End(-1);
        else if (!steps.empty() && commands.size() >= steps.front().first) {
            const std::function<void()> step = std::move(steps.front().second);
            steps.pop_front();
            step();
        }
        return true;
    }
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override {
        commands.emplace_back(id, value2, value4);
        return Page::OnCommand(id, control, value2, value4);
    }

    // The commands that must have arrived before the step.
    std::deque<std::pair<std::size_t, std::function<void()>>> steps;
    int ticks = 0;
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> commands;
};

// OK, Cancel, a check box and a radio button.
class ControlsPage : public DialogPage {
public:
    ControlsPage() : DialogPage(String("Script")) {}

    DialogBody &Build() override {
        AddControl(KindCheckBox, 3, 0, 0, 100, 15, String("~Check"), FlagTabStop);
        AddControl(KindRadioButton, 4, 0, 20, 100, 15, String("~Radio"), FlagTabStop);
        AddControl(KindPushButton, 1, 0, 45, 45, 15, String("OK"), FlagTabStop | FlagDefaultButton);
        AddControl(KindPushButton, 2, 55, 45, 45, 15, String("Cancel"), FlagTabStop);
        return DialogPage::Build();
    }
};

using ScriptedPage = Scripted<ControlsPage>;

struct DialogX11Test : ::testing::Test {
    gdi::FontConfigSystem fonts;
    std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("dialog-x11-store-" + std::to_string(getpid()));
    std::string savedRoot;
    std::unique_ptr<WindowDevice> device;
    std::unique_ptr<ScreenDevice> screen;
    std::unique_ptr<ui::LiveWindowSystem> live;
    std::unique_ptr<AppGuiManager> manager;
    void *display = nullptr;

    void SetUp() override {
        if (!std::getenv("DISPLAY") || !ui::StartDisplay(fonts))
            GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
        live = std::make_unique<ui::LiveWindowSystem>(*ui::ProgramDesktop());
        win::Install(live.get());
        savedRoot = RegistryStore::User().Root();
        RegistryStore::User().SetRoot(store.string());
        device = std::make_unique<WindowDevice>();
        screen = std::make_unique<ScreenDevice>();
        screen->RegisterScreenDevice(*device);
        SetScreenWindow(screen.get());
        manager = std::make_unique<AppGuiManager>();
        manager->Initialise(0, nullptr);
        display = static_cast<ui::X11Host &>(manager->Desktop()->HostDevice()).Connection();
    }
    void TearDown() override {
        if (!manager)
            return;
        manager->Shutdown();
        manager.reset();
        SetScreenWindow(nullptr);
        SetMainFrameWindow(0);
        SetMdiClientWindow(0);
        screen.reset();
        device.reset();
        win::Install(nullptr);
        live.reset();
        ui::StopDisplay();
        RegistryStore::User().SetRoot(savedRoot);
        std::filesystem::remove_all(store);
    }

    void Key(std::uint32_t keysym) { XKey(display, keysym); }
    // Empties the field, types the keys and Enter.
    void TypeInto(DialogPage &page, std::int32_t id, std::initializer_list<std::uint32_t> keys) {
        page.FocusControl(id);
        for (std::uint32_t key : {std::uint32_t(XK_End), std::uint32_t(XK_BackSpace),
                                  std::uint32_t(XK_BackSpace), std::uint32_t(XK_BackSpace)})
            Key(key);
        for (std::uint32_t key : keys)
            Key(key);
        Key(XK_Return);
    }
    void Click(DialogPage &page, std::int32_t id) {
        gdi::Rect r;
        manager->Desktop()->GetWindowRect(page.Control(id)->Hwnd(), r);
        XClick(display, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The middle of the control from the top-left corner of its dialog. A program's dialog of the
    // same page has it at the same place: its dialog font is measured the same way.
    gdi::Point Middle(DialogPage &page, std::int32_t id) {
        gdi::Rect control, dialog;
        manager->Desktop()->GetWindowRect(page.Control(id)->Hwnd(), control);
        manager->Desktop()->GetWindowRect(page.Window()->Hwnd(), dialog);
        return {(control.left + control.right) / 2 - dialog.left,
                (control.top + control.bottom) / 2 - dialog.top};
    }
};

using PageCommand = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// The log of a program's run in the folder.
std::string ReadLog(const std::filesystem::path &folder) {
    std::ifstream in(folder / "run.log");
    std::stringstream log;
    log << in.rdbuf();
    return log.str();
}

// A history sampled at the origin.
class PlacedHistory : public History {
public:
    PlacedHistory(std::int32_t number, const char *label) {
        id = number;
        name = String(label);
    }
    std::int32_t TypeId() override { return 952; }
    double Value() override { return 0.0; }
    History *Create(Command &, Console &) override { return nullptr; }
    History *Clone() override { return new PlacedHistory(0, ""); }
    bool Position(double place[3]) override {
        place[0] = place[1] = place[2] = 0.0;
        return true;
    }
};

} // namespace

TEST_F(DialogX11Test, ARadioClickReportsTheStateAndEscapeCancels) {
    ScriptedPage page;
    page.steps = {{0, [&] { Click(page, 4); }},
                  {1,
                   [&] {
                       EXPECT_EQ(page.GetInt(4), 0);
                       page.SetInt(4, 1);
                       Click(page, 4);
                   }},
                  {2, [&] { Key(XK_Escape); }}};
    EXPECT_EQ(page.RunModal(nullptr), 0);
    EXPECT_EQ(page.commands, (std::vector<PageCommand>{{4, 0, 0}, {4, 1, 0}, {2, 0, 0}}));
    EXPECT_TRUE(manager->Desktop()->IsWindowEnabled(MainFrameWindow()));
}

TEST_F(DialogX11Test, EnterOnACheckBoxIsOk) {
    ScriptedPage page;
    page.steps = {{0, [&] {
                       page.FocusControl(3);
                       Key(XK_Return);
                   }}};
    EXPECT_EQ(page.RunModal(nullptr), 1);
    EXPECT_EQ(page.commands, (std::vector<PageCommand>{{1, 0, 0}}));
    EXPECT_TRUE(OpenDialogList().empty());
}

// The range dialog on the real server: an id interval typed backwards is taken in order when OK
// detaches its editor.
TEST_F(DialogX11Test, TheRangeDialogTakesAnIdIntervalTypedBackwardsInOrder) {
    SetProgramIdentity(3, 0x04E8BAC9u, "Three");
    RegisterGenericRangeElements();
    RegisterModelRangeElements();
    RegisterRangeElementGuis();
    Range range;
    range.Add(NewRangeElement(102));
    range.Add(NewRangeElement(2));
    Scripted<RangeDialog> dialog;
    // Each field shows 0: End and Backspace empty it, Enter takes what is typed.
    const auto typeInto = [&](std::int32_t id, std::initializer_list<std::uint32_t> keys) {
        dialog.FocusControl(id);
        for (std::uint32_t key : {std::uint32_t(XK_End), std::uint32_t(XK_BackSpace)})
            Key(key);
        for (std::uint32_t key : keys)
            Key(key);
        Key(XK_Return);
    };
    dialog.steps = {{0,
                     [&] {
                         typeInto(120, {XK_1, XK_0});
                     }},
                    {1, [&] { typeInto(121, {XK_5}); }},
                    {2, [&] {
                         dialog.FocusControl(1);
                         Key(XK_Return);
                     }}};
    EXPECT_TRUE(dialog.Run(range, nullptr));
    const auto &ids = static_cast<const RangeIdInterval &>(*range.ElementAt(0));
    EXPECT_EQ(ids.low, 5);
    EXPECT_EQ(ids.high, 10);
}

// The history-locations page on the real server: the space bar on the second line of its
// multiple-selection list deselects it, and the item keeps only the first history.
TEST_F(DialogX11Test, TheHistoryLocationsPageDeselectsALineByItsSpaceBar) {
    HistoryHandler histories;
    histories.Add(new PlacedHistory(1, "xvel"));
    histories.Add(new PlacedHistory(2, "yvel"));
    HistLocPlotItem item(histories, nullptr);
    item.Select(1);
    item.Select(2);
    Scripted<HistLocPlotItemPage> page;
    page.steps = {{0,
                   [&] {
                       page.FocusControl(102);
                       Key(XK_Down);
                       Key(XK_space);
                   }},
                  {1, [&] {
                       page.FocusControl(1);
                       Key(XK_Return);
                   }}};
    EXPECT_TRUE(page.Modify(nullptr, item));
    EXPECT_EQ(page.commands.front(), (PageCommand{102, 1, 3}));
    EXPECT_EQ(item.Selection(), (std::vector<std::int32_t>{1}));
}

// The plane's "Enter a Vector" on the real server: 5 typed into a field limited to 1 .. 3 shows 3,
// -2 shows 1, and OK gives both back.
TEST_F(DialogX11Test, ThePlaneVectorPageClampsWhatIsTyped) {
    Scripted<VectorDialog2D> page;
    page.steps = {{0, [&] { TypeInto(page, 10, {XK_5}); }},
                  {1,
                   [&] {
                       EXPECT_EQ(page.GetInt(10), 3);
                       TypeInto(page, 11, {XK_minus, XK_2});
                   }},
                  {2, [&] {
                       EXPECT_EQ(page.GetInt(11), 1);
                       page.FocusControl(1);
                       Key(XK_Return);
                   }}};
    IntVector2 value{2, 2};
    EXPECT_TRUE(page.Run(nullptr, value, {1, 1}, {3, 3}));
    EXPECT_EQ(value, (IntVector2{3, 1}));
}

// The line editor of the plane's range dialog on the real server: "Normal" chosen and (1, 1) typed
// (a change and Enter each), then "Dip" shows 45 degrees and gives the line that normal.
TEST_F(DialogX11Test, TheLineEditorTurnsATypedNormalIntoItsDip) {
    SetProgramIdentity(2, 0x04526DCA, "Two");
    LineRangeGui line;
    const std::vector<RangeElementGui *> spaceEditors = RangeElementGuiList();
    RangeElementGuiList() = {&line};
    Range range;
    range.Add(std::make_unique<RangePlane2D>());
    Scripted<RangeDialog> dialog;
    const auto choose = [&](std::int32_t id) {
        dialog.FocusControl(id);
        Key(XK_space);
    };
    dialog.steps = {{0, [&] { choose(120); }},
                    {1, [&] { TypeInto(dialog, 121, {XK_1}); }},
                    {2, [&] { TypeInto(dialog, 122, {XK_1}); }},
                    {3, [&] { choose(123); }},
                    {4, [&] {
                         EXPECT_NEAR(dialog.GetFloat(124), 45, 1e-4);
                         EXPECT_FALSE(dialog.Control(121)->IsEnabled());
                         dialog.FocusControl(1);
                         Key(XK_Return);
                     }}};
    const bool ok = dialog.Run(range, nullptr);
    RangeElementGuiList() = spaceEditors;
    EXPECT_TRUE(ok);
    const Plane2D &plane = static_cast<const RangePlane2D &>(*range.ElementAt(0)).plane;
    EXPECT_NEAR(plane.Normal().x, 0.7071068, 1e-7);
    EXPECT_NEAR(plane.Normal().y, 0.7071068, 1e-7);
    EXPECT_FALSE(plane.NormalGiven());
}

namespace {

struct PostScriptTarget {
    File output;
    PostScriptDevice device{output};
};

// The PostScript page of a device of its own.
class PostScriptPage : private PostScriptTarget, public PrintSetupPage {
public:
    PostScriptPage() : PrintSetupPage(device) {}
    PostScriptDevice &Target() { return device; }
};

} // namespace

// The "A4" radio clicked on the server, then Enter: the device's paper is A4 after OK. The radio's
// place in the dialog is the same in grn3d, whose dialog font is measured the same way: there File >
// Print Setup... by keyboard opens the page, the click at that place chooses A4 and Enter stores it.
TEST_F(DialogX11Test, ThePostScriptPageChoosesA4HereAndInGrn3d) {
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    Scripted<PostScriptPage> page;
    gdi::Point offset;
    page.steps = {{0, [&] { Click(page, 16); }}, {1, [&] {
                                                      offset = Middle(page, 16);
                                                      Key(XK_Return);
                                                  }}};
    EXPECT_TRUE(page.Run(nullptr));
    EXPECT_EQ(page.Target().PaperType(), PostScriptDevice::A4);
    EXPECT_FLOAT_EQ(page.Target().PageWidth(), 8.27f);
    // This process's frame may carry grn3d's title: it goes before grn3d comes.
    TearDown();

    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-setup-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\nset plot postscript\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    Shell("xdotool key alt+f");
    Shell("xdotool key t");
    const std::vector<int> setup = WindowGeometry("^Setup Device PostScript$");
    ASSERT_EQ(setup.size(), 4u);
    Shell("xdotool mousemove " + std::to_string(setup[0] + offset.x) + " " +
          std::to_string(setup[1] + offset.y) + " click 1");
    ASSERT_TRUE(FocusWindow("^Setup Device PostScript$"));
    Shell("xdotool key Return");
    Shell(
        "for i in $(seq 100); do xdotool search --onlyvisible --name '^Setup Device PostScript$' >/dev/null "
        "|| break; sleep 0.1; done");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    TypeLines("print plot information\nquit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    const std::string log = ReadLog(folder);
    EXPECT_NE(log.find("   Page Size: A4 (8.27\" X 11.68\")\n"), std::string::npos) << log;
    std::filesystem::remove_all(config);
}

// OK clicked quickly, its press and release reaching the program together (as a quick click or any
// click while the program is busy), takes the value being typed in the field that has the focus, in
// every dialog: the magnification typed into grn3d's camera dialog reaches the view, and the
// maximum typed into the range dialog of the view's ball item reaches the item's range. Where OK and
// the fields lie is measured on this process's dialogs of the same pages first.
TEST_F(DialogX11Test, AQuickClickOnOkTakesTheValueBeingTypedInTheCameraAndRangeDialogs) {
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    Scripted<CameraDialog> camera;
    gdi::Point cameraOk;
    camera.steps = {{0, [&] {
                         cameraOk = Middle(camera, 1);
                         Key(XK_Escape);
                     }}};
    camera.RunModal(nullptr);
    SetProgramIdentity(3, 0x04E8BAC9u, "Three");
    RegisterGenericRangeElements();
    RegisterModelRangeElements();
    RegisterRangeElementGuis();
    Range range;
    range.Add(NewRangeElement(2));
    Scripted<RangeDialog> ranges;
    std::map<std::int32_t, gdi::Point> rangeAt;
    ranges.steps = {{0, [&] {
                         for (std::int32_t id : {1, 125, 126})
                             rangeAt[id] = Middle(ranges, id);
                         Key(XK_Escape);
                     }}};
    ranges.Run(range, nullptr);
    ASSERT_EQ(rangeAt.size(), 3u);
    TearDown();

    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-quick-ok-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    // The listings typed at the end are not paged: "quit" would answer a page prompt.
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\nset pagination off\n"
                                           "ball id 1 x 0 y 0 z 0 rad 1\nplot create v\n"
                                           "plot add ball range x -6 -5\nplot show v\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    const auto quickOk = [&](const char *dialog, const gdi::Point &ok) {
        const std::vector<int> at = WindowGeometry(dialog);
        ASSERT_EQ(at.size(), 4u) << dialog;
        program.QuickClickAt(at[0] + ok.x, at[1] + ok.y);
        Shell(std::string("for i in $(seq 100); do xdotool search --onlyvisible --name '") + dialog +
              "' >/dev/null || break; sleep 0.1; done");
    };
    ClickAt(640, 400);
    Shell("xdotool key alt+e a");
    ASSERT_TRUE(FocusWindow("^Camera Settings for View "));
    Shell("xdotool key alt+a");
    Shell("xdotool type --delay 2 -- 2");
    ASSERT_NO_FATAL_FAILURE(quickOk("^Camera Settings for View ", cameraOk));

    ClickAt(640, 400);
    Shell("xdotool key alt+i 1 m");
    ASSERT_TRUE(FocusWindow("^Modify Ball PlotItem$"));
    Shell("xdotool key alt+e");
    ASSERT_TRUE(FocusWindow("^Create or Modify a Range$"));
    const std::vector<int> at = WindowGeometry("^Create or Modify a Range$");
    ASSERT_EQ(at.size(), 4u);
    for (const auto &[id, typed] : {std::pair<std::int32_t, const char *>{125, "-1"}, {126, "1"}}) {
        ClickAt(at[0] + rangeAt[id].x, at[1] + rangeAt[id].y);
        Shell(std::string("xdotool type --delay 2 -- ") + typed);
    }
    ASSERT_NO_FATAL_FAILURE(quickOk("^Create or Modify a Range$", rangeAt[1]));
    ASSERT_TRUE(FocusWindow("^Modify Ball PlotItem$"));
    // Past "~Edit Range", which keeps the focus, Enter is the page's OK.
    Shell("xdotool key Tab Return");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    ClickAt(640, 400);
    Shell("xdotool key Escape");
    TypeLines("print plot view\nprint plot item 1\nquit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    const std::string log = ReadLog(folder);
    EXPECT_NE(log.find("\n  Magnification:     2.0000\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n  X From -1 to 1\n"), std::string::npos) << log;
    std::filesystem::remove_all(config);
}
