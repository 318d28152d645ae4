/*
 * Drives the plot view commands of the 3D program through scripted batch runs and compares the
 * printed answers with whole expected listings. Each test sends one script, then picks out answers
 * by the full echoed command line; where a command is repeated, AnswerAt takes a zero-based count
 * of its occurrences. The listing helpers build what an untouched view prints, and tests replace
 * single lines of it by position, so the order of lines in those helpers matters to the tests that
 * index into them. Order within a script matters too, since many commands act on the view that is
 * current at that moment.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = input, .files = std::move(files)});
}

// The "print plot list" answers open with these two lines; the views follow, one per line, with
// "==>" before the current one.
const Lines ListingHeader = {"    View Listing (==> Indicated current View)", "    ------------"};

// The plot window of a new view: a model-mode camera with every value automatic.
const Lines NewCameraListing = {"      View Mode: Model",
                                "   Model Center: Auto",
                                "       Rotation: (0.0000e+00,0.0000e+00,0.0000e+00)",
                                "   Eye Distance: Auto",
                                "    Perspective: On",
                                "  Viewing Angle:  22.5000",
                                "  Magnification:     1.0000",
                                " Cutting Plane : ",
                                "         Origin: ( 0.000e+00, 0.000e+00, 0.000e+00)",
                                "         Normal: ( 0.000, 0.000, 1.000)",
                                "            Dip:  0.00",
                                "  Dip Direction:  0.00",
                                " Move Increment: Auto",
                                "     3D Output : On"};

// Tests rely on positions in this listing: 0 is the heading with the key, 3 the background, 5 the
// window position, 11 the title, 12 to 25 the camera block and 26 the animate line. A line added
// or moved here shifts those indexes.
Lines NewViewListing(const std::string &key) {
    return Concat(
        {{" View " + key, " ----------------------", "    Foreground : Black", "    Background : Light Gray",
          "         Color : On", "   Window Pos. : Auto", "Caption Window : On", "   Caption Pos : Left",
          "  Caption Size : 35%", "  Title Window : On", "     Title Pos : Top", "    View Title : "},
         NewCameraListing,
         {"       Animate : On"}});
}

// The listing without the title's text: an empty title read back from an exported file is a blank.
Lines WithoutTitle(Lines listing) {
    // The search with rfind at position 0 is a test for the start of the line, so a title line is
    // dropped whatever text follows the colon. The listing came in by value, and the caller's copy
    // keeps its title.
    listing.erase(
        std::remove_if(listing.begin(), listing.end(),
                       [](const std::string &line) { return line.rfind("    View Title :", 0) == 0; }),
        listing.end());
    return listing;
}

} // namespace

// A view's key is a number, a name or both, written number\name, and either part alone finds it. A
// new view becomes the current one, and destroying the current one makes the base view current
// again.
TEST(ViewListTest, CreatesFindsAndDestroysViewsByKey) {
    const ProgramResult result =
        Run3d("print plot list\nplot create 3\\stress\nplot create 3\nplot create stress\n"
              "plot create 4\\stress\nplot create foo\nprint plot list\n"
              "plot destroy foo\nprint plot\nplot destroy Base\nplot rename Base x\n"
              "plot destroy 9\nplot current stress\nplot rename 3 bar\nprint plot list\n"
              "print plot information\nplot show\nprint plot view\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print plot list"), Concat({ListingHeader, {"==> 0\\Base"}}));
    EXPECT_EQ(Answer(out, "Grn3D>plot create 3"), Lines{"*** View 3 already exists"});
    EXPECT_EQ(Answer(out, "Grn3D>plot create stress"), Lines{"*** View stress already exists"});
    // Number 4 is free, but a taken name is enough to refuse the whole key.
    EXPECT_EQ(Answer(out, "Grn3D>plot create 4\\stress"), Lines{"*** View 4\\stress already exists"});
    // The view created by name alone was given number 1, though 3 was already in use, and is
    // listed last, in order of creation and not of number.
    EXPECT_EQ(AnswerAt(out, "Grn3D>print plot list", 1),
              Concat({ListingHeader, {"    0\\Base", "    3\\stress", "==> 1\\foo"}}));
    // The bare "print plot" prints the same listing. It is taken after foo was destroyed, which is
    // why Base is current here.
    EXPECT_EQ(Answer(out, "Grn3D>print plot"), Concat({ListingHeader, {"==> 0\\Base", "    3\\stress"}}));
    EXPECT_EQ(Answer(out, "Grn3D>plot destroy Base"), Lines{"*** Cannot destroy base view"});
    EXPECT_EQ(Answer(out, "Grn3D>plot rename Base x"), Lines{"*** Cannot rename base view"});
    EXPECT_EQ(Answer(out, "Grn3D>plot destroy 9"), Lines{"*** View 9 does not exist"});
    // Renaming to a bare name leaves the view without a number.
    EXPECT_EQ(AnswerAt(out, "Grn3D>print plot list", 2), Concat({ListingHeader, {"    0\\Base", "==> bar"}}));
    EXPECT_EQ(
        Answer(out, "Grn3D>print plot information"),
        (Lines{"    Screen Device: Windows", "  Hardcopy Device: Windows Printer",
               "        Name: Win32 Printer Drivers", "        Size: Automatic", "    Position: Automatic"}));
    // No key can come in a batch run: the view is shown and closed at once.
    EXPECT_EQ(Answer(out, "Grn3D>plot show"), Lines{});
    // Without a key the current view is printed. Renaming and showing it changed none of its
    // settings, so it still lists as a new view does.
    EXPECT_EQ(Answer(out, "Grn3D>print plot view"), NewViewListing("bar"));
    // The refused commands did not stop the script, but they leave their mark in the exit code.
    EXPECT_EQ(result.exitCode, 1);
}

// Inside plot mode the commands are typed without the leading "plot", and the prompt carries the
// key of the current view, so it changes from 0\Base to 7 as soon as view 7 is created.
TEST(ViewListTest, PlotModePromptsWithTheCurrentViewAndQuitOnlyLeavesIt) {
    const ProgramResult result =
        Run3d("plot quit\nplot\ncreate 7\nprint list\nquit\nplot\nplot\nplot create 8\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>plot quit"), Lines{"*** Unrecognized parameter 1 (quit)"});
    // The lines echoed at the mode's own prompt count as part of the answer to "plot", because the
    // answer runs on until the main prompt returns. That is why the typed commands appear among
    // the expected lines.
    EXPECT_EQ(Answer(out, "Grn3D>plot"),
              (Lines{"Plot 0\\Base>create 7", "Plot 7>print list", ListingHeader[0], ListingHeader[1],
                     "    0\\Base", "==> 7", "Plot 7>quit"}));
    // In plot mode a typed "plot" is the mode's own word: alone, it ends the mode.
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot", 1), Lines{"Plot 7>plot"});
    // The main prompt echoes a "quit" of its own, which shows that the earlier one ended only the
    // mode.
    EXPECT_TRUE(Contains(out, "Grn3D>quit"));
}

// The listing shows a window as two corners, the position and the position plus the size, all as
// fractions.
TEST(ViewListTest, WindowSubOptionsAreLimitedAndSetOnce) {
    const ProgramResult result = Run3d(
        "plot set window size 2 0.01\nprint plot view\n"
        "plot set window size 0.5 0.5 position 0.9 0.9\nprint plot view\n"
        "plot create 5\nplot set window position 0.3 0.3\nprint plot view\nplot set window size\nquit\n");
    const Lines &out = result.outLines;
    // The size 2 by 0.01 is brought into range at both ends, to 1.00 and 0.05. With no position
    // given the window starts at (0,0).
    EXPECT_EQ(Answer(out, "Grn3D>print plot view")[5], "   Window Pos. : (0.00,0.00) (1.00,0.05)");
    // The far corner is 0.9 + 0.5 = 1.40: the size is limited by itself, not by what fits beside
    // the position.
    EXPECT_EQ(AnswerAt(out, "Grn3D>print plot view", 1)[5], "   Window Pos. : (0.90,0.90) (1.40,1.40)");
    // A position alone keeps an automatic window automatic.
    EXPECT_EQ(AnswerAt(out, "Grn3D>print plot view", 2), NewViewListing("5"));
    // Parameters are counted after the first word: "set" is 1, "window" 2 and "size" 3, so the
    // missing width is parameter 4.
    EXPECT_EQ(Answer(out, "Grn3D>plot set window size"), Lines{"*** Missing parameter 4"});
}

// An exported file holds "plot set" commands without a view key. They act on the current view, so
// after "new" each view has to be created just before its file is called; calling both files after
// both views were created would write both into view 3.
TEST(ViewListTest, AnExportedViewReadsBackAsItWas) {
    const std::string views =
        "plot create 2\\side\nplot set background white foreground blue color off caption on size 20 right\n"
        "plot create 3\\top\nplot set window size 0.5 0.4 position 0.1 0.2 animate off\n";
    const ProgramResult result =
        Run3d(views + "plot export 2 file side.dat\nplot export 3 file top.dat\n"
                      "print plot view 2\nprint plot view 3\nnew\nplot create 2\\side\n"
                      "call side.dat\nplot create 3\\top\ncall top.dat\nprint plot view 2\n"
                      "print plot view 3\nplot export\nplot export file plain\nquit\n");
    const Lines &out = result.outLines;
    const Lines side = Answer(out, "Grn3D>print plot view 2");
    const Lines top = Answer(out, "Grn3D>print plot view 3");
    // The export derived the automatic move increment from the camera's shown rectangle, which
    // is still empty before any drawing.
    Lines camera = NewCameraListing;
    // Entry 12 of the camera block is the move increment. The views are printed after their
    // export, so even the first listing shows 0.00 here and no longer Auto.
    camera[12] = " Move Increment: 0.00";
    EXPECT_EQ(WithoutTitle(side),
              Concat({{" View 2\\side", " ----------------------", "    Foreground : Blue",
                       "    Background : White", "         Color : Off", "   Window Pos. : Auto",
                       "Caption Window : On", "   Caption Pos : Right", "  Caption Size : 20%",
                       "  Title Window : On", "     Title Pos : Top"},
                      camera,
                      {"       Animate : On"}}));
    // The position (0.1,0.2) plus the size (0.5,0.4) gives the second corner (0.60,0.60).
    EXPECT_EQ(top[5], "   Window Pos. : (0.10,0.20) (0.60,0.60)");
    EXPECT_EQ(WithoutTitle(AnswerAt(out, "Grn3D>print plot view 2", 1)), WithoutTitle(side));
    EXPECT_EQ(WithoutTitle(AnswerAt(out, "Grn3D>print plot view 3", 1)), WithoutTitle(top));
    // The whole text is compared, so the order of commands counts as well. An automatic window
    // writes no command, and the colour line is followed directly by the caption. The empty title
    // leaves a blank line after "text".
    EXPECT_EQ(result.FileText("side.dat"), "plot set foreground blue\nplot set background white\n"
                                           "plot set color off\nplot set caption on size 20 right\n"
                                           "plot set title on top text\n\n"
                                           "plot set 3d on\nplot set perspective on\nplot set angle 22.5\n"
                                           "plot set rotincrement 10\nplot set magnification 1\n"
                                           "plot set mode model\nplot set rotation (0,0,0)\n"
                                           "plot set center automatic\nplot set distance automatic\n"
                                           "plot set plane origin (0,0,0) normal (0,0,1)\n"
                                           "plot set moveincrement 0\nplot set animate on\n");
    // This view has a window of its own, so its command stands fourth, ahead of the caption.
    EXPECT_EQ(SplitLines(result.FileText("top.dat"))[3], "plot set window position (0.1,0.2) size (0.5,0.4)");
    // Without a key or a file the current view is written to the console. That is 3\top, the last
    // one created, hence "animate off" at the end.
    EXPECT_EQ(Answer(out, "Grn3D>plot export").back(), "plot set animate off");
    // Without a hardcopy device there is no default extension: the name stays as typed.
    EXPECT_EQ(SplitLines(result.FileText("plain"))[3], "plot set window position (0.1,0.2) size (0.5,0.4)");
}

TEST(ViewListTest, SaveAndRestoreKeepTheViewsButNotTheirWindows) {
    const ProgramResult result = Run3d("plot create 2\\side\nplot set window size 0.5 0.5 background white\n"
                                       "plot create 3\nplot current side\nprint plot list\nprint plot view\n"
                                       "save views.sav\nnew\nprint plot list\nrestore views.sav\n"
                                       "print plot list\nprint plot view\nplot destroy Base\nquit\n");
    const Lines &out = result.outLines;
    const Lines list = Answer(out, "Grn3D>print plot list");
    EXPECT_EQ(list, Concat({ListingHeader, {"    0\\Base", "==> 2\\side", "    3"}}));
    // Occurrence 1 is the list after "new" and occurrence 2 the one after the restore. Being equal
    // to the first, it shows that the keys, their order and the current view all came back.
    EXPECT_EQ(AnswerAt(out, "Grn3D>print plot list", 2), list);
    Lines view = Answer(out, "Grn3D>print plot view");
    EXPECT_EQ(view[5], "   Window Pos. : (0.00,0.00) (0.50,0.50)");
    // The window is the one setting the restore does not bring back. Replacing just this line
    // demands that all others, the white background among them, return unchanged.
    view[5] = "   Window Pos. : Auto";
    EXPECT_EQ(AnswerAt(out, "Grn3D>print plot view", 1), view);
    // The base view is still protected after it has been read back from a file.
    EXPECT_EQ(Answer(out, "Grn3D>plot destroy Base"), Lines{"*** Cannot destroy base view"});
}

// View 2 does not exist before the first copy, so copying creates it, and the two partial copies
// then go into an existing view.
TEST(ViewListTest, CopiesAndHardcopiesLeaveTheListAsItWas) {
    const ProgramResult result =
        Run3d("plot create 1\nplot set background white\nplot copy 1 2\n"
              "plot copy 9 2\nplot copy 1 2 settings\nplot copy 1 2 items\n"
              "print plot view 2\nplot current 1\nset plot postscript\nset output pic\n"
              "plot hardcopy 2\nmovie snap\n"
              "plot avi_open\nprint plot list\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>plot copy 1 2"), Lines{"--- All view information copied from 1 to 2"});
    EXPECT_EQ(Answer(out, "Grn3D>plot copy 9 2"), Lines{"*** View 9 does not exist"});
    EXPECT_EQ(Answer(out, "Grn3D>plot copy 1 2 settings"),
              Lines{"--- Setting information copied from 1 to 2"});
    EXPECT_EQ(Answer(out, "Grn3D>plot copy 1 2 items"), Lines{"--- Plot items copied from 1 to 2"});
    EXPECT_EQ(Answer(out, "Grn3D>print plot view 2")[3], "    Background : White");
    // No file is named, so the name set by "set output" is used, and the PostScript device adds
    // the extension .ps.
    EXPECT_EQ(Answer(out, "Grn3D>plot hardcopy 2"),
              Lines{"--- Grayscale PostScript output sent to file pic.ps"});
    // View 1 is still current although view 2 was the one plotted, and neither the movie commands
    // nor the hardcopy added a view.
    EXPECT_EQ(Answer(out, "Grn3D>print plot list"),
              Concat({ListingHeader, {"    0\\Base", "==> 1", "    2"}}));
}

// The view has no plot items here, so each number either fails the check of its range or names an
// item that is not there.
TEST(ViewListTest, PlotItemCommandsCheckTheirNumbers) {
    const ProgramResult result =
        Run3d("print plot item\nplot subtract 0\nplot subtract 1\nplot move 1 2\nplot modify -1 red\n"
              "print plot item 3\nplot add nothing\nplot clear\nplot reset\nplot nothing\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>print plot item"),
              (Lines{" Number  Name", " ------  --------------------"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot subtract 0"), Lines{"*** Invalid plotitem id number"});
    EXPECT_EQ(Answer(out, "Grn3D>plot subtract 1"), Lines{"*** Plotitem 1 does not exist"});
    EXPECT_EQ(Answer(out, "Grn3D>plot move 1 2"), Lines{"*** Plotitem 1 does not exist"});
    // The number is read as signed but reported as unsigned, so -1 appears as 2^32 - 1 =
    // 4294967295. It passes the check that refuses 0 and fails only when the item is looked up.
    EXPECT_EQ(Answer(out, "Grn3D>plot modify -1 red"), Lines{"*** Plotitem 4294967295 does not exist"});
    EXPECT_EQ(Answer(out, "Grn3D>print plot item 3"), Lines{"*** Plotitem 3 does not exist"});
    EXPECT_EQ(Answer(out, "Grn3D>plot add nothing"), Lines{"*** Unrecognized parameter 2 (nothing)"});
    // Clearing and resetting a view that has no items is no error and prints nothing.
    EXPECT_EQ(Answer(out, "Grn3D>plot clear"), Lines{});
    EXPECT_EQ(Answer(out, "Grn3D>plot reset"), Lines{});
    EXPECT_EQ(Answer(out, "Grn3D>plot nothing"), Lines{"*** Unrecognized parameter 1 (nothing)"});
}

// The interval is parameter 2 of the command, and both 0 and a negative number are refused as bad
// conversions before anything is registered.
TEST(ViewListTest, MovieStepRefusesAnIntervalBelowOneAndReusesItsTenSlots) {
    std::string input = "movie step 0 1\nmovie step -5 1\n";
    // Eleven registrations are one more than the ten slots, so the last one has to reuse a slot.
    // Each names a different view, which lets the warnings tell which registrations are still in
    // force.
    for (int i = 1; i <= 11; ++i)
        input += "movie step 5 " + std::to_string(i) + "\n";
    // Cycling needs a model, hence one ball with a density and a limit on the timestep. Ten steps
    // cover the interval of 5 twice, so a single warning also shows that it is not repeated.
    input += "ball rad 1 x 0 y 0 z 0\nprop dens 1000\nset dt max 1e-4\ncycle 10\nquit\n";
    const ProgramResult result = Run3d(input);
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>movie step 0 1"), Lines{"*** Bad conversion parameter 2 (0)"});
    EXPECT_EQ(Answer(out, "Grn3D>movie step -5 1"), Lines{"*** Bad conversion parameter 2 (-5)"});
    // After eleven registrations one slot is in use, for view 11, which does not exist: one warning
    // for it, at the first automatic plot.
    const Lines cycle = Answer(out, "Grn3D>cycle 10");
    EXPECT_EQ(std::count(cycle.begin(), cycle.end(), "+++ View 11 does not exist"), 1);
    // Counting by the start of the line takes in warnings about every view. None of the views 1 to
    // 10 exists either, so a registration still in force for one of them would raise this count
    // above 1.
    EXPECT_EQ(std::count_if(cycle.begin(), cycle.end(),
                            [](const std::string &l) { return l.rfind("+++ View", 0) == 0; }),
              1);
}

// The script moves the base view from model to first-person mode and back, trying in each mode
// settings that belong to another. The listing taken at the start is the reference for what must
// still hold after the refusals, the save and the copy.
TEST(ViewListTest, CameraSettingsAreListedRefusedOutsideTheirModeAndKeptBySaveAndCopy) {
    const ProgramResult result =
        Run3d("plot set mode model rotation 0 90 0 center 1 2 3 distance 20\nprint plot view\n"
              "plot set normal 0 1 0\nplot set zangle 5\nplot set mode firstperson\nplot set rotation 0 0 0\n"
              "plot set center 0 0 0\nplot set mode model\nplot set rotation 0 x 0\n"
              "plot create 2\nplot set 3d off size 0 10 0 5 moveincrement 0.5\nprint plot view\n"
              "save cam.sav\nnew\nrestore cam.sav\nprint plot view 0\nprint plot view 2\n"
              "plot copy 0 3 settings\nprint plot view 3\nquit\n");
    const Lines &out = result.outLines;
    const Lines model = Answer(out, "Grn3D>print plot view");
    const Lines camera(model.begin() + 12, model.end());
    EXPECT_EQ(
        camera,
        (Lines{"      View Mode: Model", "   Model Center: (1.0000e+00,2.0000e+00,3.0000e+00)",
               "       Rotation: (0.0000e+00,9.0000e+01,0.0000e+00)", "   Eye Distance: 2.0000e+01",
               "    Perspective: On", "  Viewing Angle:  22.5000", "  Magnification:     1.0000",
               " Cutting Plane : ", "         Origin: ( 0.000e+00, 0.000e+00, 0.000e+00)",
               "         Normal: ( 0.000, 0.000, 1.000)", "            Dip:  0.00", "  Dip Direction:  0.00",
               " Move Increment: Auto", "     3D Output : On", "       Animate : On"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot set normal 0 1 0"), Lines{"*** Viewport is not in plane mode"});
    EXPECT_EQ(Answer(out, "Grn3D>plot set zangle 5"), Lines{"*** Viewport is not in plane mode"});
    EXPECT_EQ(Answer(out, "Grn3D>plot set rotation 0 0 0"), Lines{"*** Viewport is not in model mode"});
    EXPECT_EQ(Answer(out, "Grn3D>plot set center 0 0 0"),
              Lines{"*** Viewport is not in model or plane mode"});
    // Only the form is checked, one line that starts as an error does, and not its wording.
    EXPECT_EQ(Answer(out, "Grn3D>plot set rotation 0 x 0").size(), 1u);
    EXPECT_EQ(Answer(out, "Grn3D>plot set rotation 0 x 0")[0].rfind("*** ", 0), 0u);

    // Turning 3D off replaces the model camera's lines by a flat target rectangle, which makes
    // this listing shorter. The four numbers of "size" are two ranges, 0 to 10 across and 0 to 5
    // up, so the corners read (0,0) and (10,5).
    const Lines flat = AnswerAt(out, "Grn3D>print plot view", 1);
    EXPECT_EQ(
        Lines(flat.begin() + 12, flat.end()),
        (Lines{" Target Minimum: (  0.0000e+00,  0.0000e+00)", " Target Maximum: (  1.0000e+01,  5.0000e+00)",
               " Move Increment: 0.50", "     3D Output : Off", "       Animate : On"}));
    // The restored views list as they did; the copy takes the camera with the other settings.
    Lines base = model;
    // Only the heading is set. Every other line must equal the listing printed before the mode
    // changes, so the refused rotation and the trip through first-person mode have left the camera
    // as it was.
    base[0] = " View 0\\Base";
    EXPECT_EQ(Answer(out, "Grn3D>print plot view 0"), base);
    EXPECT_EQ(Answer(out, "Grn3D>print plot view 2"), flat);
    Lines copied = base;
    // View 3 is created by the copy with a number and no name, so its heading is the number alone.
    copied[0] = " View 3";
    EXPECT_EQ(Answer(out, "Grn3D>print plot view 3"), copied);
}
