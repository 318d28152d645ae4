#include "gui/common/AboutDialog.h"
#include "gui/controls/Control.h"
#include "gui/windows/MetafilePicture.h"
#include "gui/windows/WindowTimers.h"
#include "kernel/app/ProgramIdentity.h"
#include "platform/gdi/MetafileDC.h"
#include "tests/graph/hardcopy/PixelImage.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr gdi::ColorRef Red = 0x0000FF;

// The about box that, at its slideshow timer's first event, runs a step of the test and closes:
// while a timer runs the offscreen host waits for it and runs no script.
struct TimedAbout : AboutDialog {
    std::function<void()> step;
    bool OnEvent(Event event) override {
        if (event.type != EventTimer || !step)
            return AboutDialog::OnEvent(event);
        step();
        step = nullptr;
        KillWindowTimers(Window());
        End(1);
        return true;
    }
};

struct AboutDialogTest : DialogFixture {
    fs::path home = fs::temp_directory_path() / ("about-home-" + std::to_string(getpid()));
    TimedAbout about;

    AboutDialogTest() {
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("TAVRIN", home.c_str(), 1);
    }
    ~AboutDialogTest() override {
        unsetenv("TAVRIN");
        fs::remove_all(home);
    }
    // A picture of 100 x 100 with a red line across its middle.
    void Picture(const char *name) {
        gdi::MetafileDC dc((home / name).string(), "test", 100, 100, fonts);
        dc.SelectPen({false, 0, Red});
        dc.MoveTo({0, 50});
        dc.LineTo({100, 50});
        ASSERT_TRUE(dc.Finish());
    }
    std::string Shown() { return fs::path(about.Pictures()[std::size_t(about.Shown())].Text()).filename(); }
    void Tick() { about.AboutDialog::OnEvent(Event(EventTimer, std::int32_t(about.Timer()), 0, nullptr, 0)); }
    // Whether a pixel of the picture area's middle rows is red.
    bool RedInTheMiddle() {
        gdi::Rect area, dialog;
        desktop.GetWindowRect(about.Control(107)->Hwnd(), area);
        desktop.GetWindowRect(about.Window()->Hwnd(), dialog);
        const int x = (area.left + area.right) / 2 - dialog.left;
        const int y = (area.top + area.bottom) / 2 - dialog.top;
        for (int dy = -2; dy <= 2; ++dy)
            if ((desktop.BackingImage(about.Window()->Hwnd())->Pixel(x, y + dy) & 0xFFFFFF) == 0xFF0000u)
                return true;
        return false;
    }
    void RunWith(std::function<void()> steps) {
        Then(std::move(steps));
        Key(XK_Return);
        EXPECT_EQ(about.RunModal(nullptr), 1);
    }
};

} // namespace

TEST_F(AboutDialogTest, TheVersionLinePadsTheBuildToThreeDigits) {
    EXPECT_STREQ(VersionLine(3.1f, 7, "").Text(), "Version 3.10-007 ");
    EXPECT_STREQ(VersionLine(3.1f, 1234, "").Text(), "Version 3.10-1234 ");
    RunWith([&] {
        EXPECT_EQ(std::string(about.Window()->Title().Text()), "About GRN3D");
        EXPECT_EQ(std::string(about.GetText(100).Text()), "GRN3D 3.10");
        EXPECT_EQ(std::string(about.GetText(101).Text()), "Granulon in Three Dimensions");
        EXPECT_EQ(std::string(about.GetText(103).Text()), "Version 3.10-258 ");
        EXPECT_EQ(about.Timer(), 0u);
        EXPECT_TRUE(about.Pictures().empty());
    });
}

// The metafiles whatever the letter case of their names, and no other file.
TEST_F(AboutDialogTest, ThePicturesOfTheHomeDirectoryAreShownInTurn) {
    for (const char *name : {"a.EMF", "b.emf", "c.Emf"})
        Picture(name);
    Picture("d.emfx");
    about.step = [&] {
        std::vector<std::string> names;
        for (const String &name : about.Pictures())
            names.push_back(fs::path(name.Text()).filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.EMF", "b.emf", "c.Emf"}));
        EXPECT_NE(about.Timer(), 0u);
        std::vector<std::string> shown{Shown()};
        for (int i = 0; i < 3; ++i) {
            Tick();
            shown.push_back(Shown());
        }
        EXPECT_EQ(shown[3], shown[0]);
        EXPECT_NE(shown[1], shown[0]);
        EXPECT_NE(shown[2], shown[1]);
        EXPECT_TRUE(RedInTheMiddle());
    };
    EXPECT_EQ(about.RunModal(nullptr), 1);
    EXPECT_FALSE(about.step) << "the slideshow timer fired";
}

TEST_F(AboutDialogTest, OnePictureHasNoTimerAndADamagedOneTheNote) {
    Picture("a.EMF");
    RunWith([&] {
        EXPECT_EQ(about.Pictures().size(), 1u);
        EXPECT_EQ(about.Timer(), 0u);
        EXPECT_TRUE(RedInTheMiddle());
    });
    const std::uintmax_t size = fs::file_size(home / "a.EMF");
    ASSERT_TRUE(MetafilePicture::Read((home / "a.EMF").string()));
    fs::resize_file(home / "a.EMF", size - 12);
    EXPECT_FALSE(MetafilePicture::Read((home / "a.EMF").string()));
    std::ofstream(home / "b.EMF") << "not a picture at all, but long enough to hold a header of 88 bytes"
                                     "..............................";
    EXPECT_FALSE(MetafilePicture::Read((home / "b.EMF").string()));
    fs::remove(home / "b.EMF");
    RunWith([&] {
        EXPECT_EQ(about.Pictures().size(), 1u);
        EXPECT_FALSE(RedInTheMiddle());
    });
}

// grn3d's own picture of a view, a blue and a red ball with the view's caption, as the metafile
// device writes it and, for comparison, as the bitmap device draws the same view at the same size.
// Shown in the about box, the picture is scaled into the picture area with its balls filled where
// the bitmap has them and the caption's title written where the bitmap writes it.
TEST_F(AboutDialogTest, TheProgramsPictureOfAViewShowsItsFilledBallsAndItsText) {
    const fs::path run = home / "run";
    fs::create_directories(run);
    std::ofstream(run / "view.dat") << "ball x 0 y 0 z 0 rad 1 id 1\nball x 4 y 0 z 0 rad 1.5 id 2\n"
                                       "property color 2 range id 1\nproperty color 3 range id 2\n"
                                       "plot add ball\nset plot emf\nset output view.emf\nplot hardcopy\n"
                                       "set plot bmp size 1024 768\nset output view.bmp\nplot hardcopy\n";
    ASSERT_EQ(std::system(("cd '" + run.string() + "' && env -u DISPLAY XDG_CONFIG_HOME='" + run.string() +
                           "' '" GRN3D_PATH "' view.dat quit < /dev/null > out.txt 2>&1")
                              .c_str()),
              0);
    fs::copy_file(run / "view.emf", home / "view.EMF");
    std::ifstream in(run / "view.bmp", std::ios::binary);
    const PixelImage drawn = ReadBmp(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(drawn.width, 1024);
    ASSERT_EQ(drawn.height, 768);
    RunWith([&] {
        gdi::Rect area, dialog;
        desktop.GetWindowRect(about.Control(107)->Hwnd(), area);
        desktop.GetWindowRect(about.Window()->Hwnd(), dialog);
        const gdi::Bitmap &shown = *desktop.BackingImage(about.Window()->Hwnd());
        // A point of the view's bitmap in the picture area, in the dialog's own coordinates.
        const auto at = [&](double x, double y) {
            return shown.Pixel(area.left - dialog.left + int(x * (area.right - area.left) / drawn.width),
                               area.top - dialog.top + int(y * (area.bottom - area.top) / drawn.height));
        };
        for (const std::uint32_t colour : {0x0000FFu, 0xFF0000u}) {
            const ColourSpot ball = FindColour(drawn, colour);
            ASSERT_GT(ball.count, 100) << std::hex << colour;
            EXPECT_EQ(at(ball.x, ball.y) & 0xFFFFFF, colour) << std::hex << colour;
        }
        // The caption's title, "GRN3D 3.1000", in the first rows of the caption.
        const auto dark = [](std::uint32_t c) {
            return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
        };
        int ink = 0;
        for (int y = 10; y < 45; y += 2)
            for (int x = 80; x < 280; x += 2)
                ink += dark(drawn.At(x, y)) && dark(at(x, y));
        EXPECT_GT(ink, 20) << "text where the bitmap has it";
    });
}
