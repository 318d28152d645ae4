#include "tests/e2e/IppPrinter.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// The default hardcopy device prints through CUPS to the printer the profile names, here a real
// IPP printer reached at its address (a CUPS destination's name needs a CUPS server, which a test
// machine need not run): each picture is a job of one page, in a format the printer takes, on its
// default paper.
namespace {

const char *const Picture = "ball id 1 x 0 y 0 z 0 rad 1\nplot create 1\nplot add ball\n";

ProgramResult PrintWith(const std::string &profile, const std::string &commands,
                        std::chrono::seconds timeout = std::chrono::seconds(30)) {
    return RunProgram({.program = GRN3D_PATH,
                       .input = Picture + commands,
                       .files = {{"config/tavrin/windows", "device=" + profile + "\n"}},
                       .environment = {{"XDG_CONFIG_HOME", "config"}},
                       .timeout = timeout});
}

std::string Head(const std::filesystem::path &file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), std::streamsize(bytes));
    text.resize(std::size_t(in.gcount()));
    return text;
}

// The document's pages at 72 pixels an inch; empty when Ghostscript cannot read it.
std::vector<PixelImage> Pages(const std::filesystem::path &document) {
    const std::filesystem::path pages = document.parent_path() / (document.stem().string() + "-pages");
    std::filesystem::create_directories(pages);
    std::vector<PixelImage> images;
    if (!RunShell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r72 -o '" + (pages / "%d.ppm").string() +
                  "' '" + document.string() + "' > /dev/null 2>&1"))
        return images;
    for (int page = 1; std::filesystem::exists(pages / (std::to_string(page) + ".ppm")); ++page)
        images.push_back(ReadPpm((pages / (std::to_string(page) + ".ppm")).string()));
    return images;
}

// The box of the page's pixels that are not white: left, top, right, bottom.
std::vector<int> DrawnBox(const PixelImage &page) {
    const ColourSpot drawn = FindColours(page, [](std::uint32_t colour) { return colour != 0xFFFFFFu; });
    return {drawn.left, drawn.top, drawn.right, drawn.bottom};
}

} // namespace

// Two pictures, "plot hardcopy" and "movie snap", are two jobs of one Letter page each, in PDF,
// the view placed as on any printer: 7.5 x 5.4375 inches half an inch from the left and bottom. The
// printer is busy with the first job for a second; the second waits for it.
TEST(CupsPrintingTest, EachPictureIsAOnePageJobOnAnIppPrinter) {
    const IppPrinter printer("application/pdf,image/jpeg", IppPrinter::Paper::Letter, 1);
    ASSERT_TRUE(printer.Ready()) << printer.Log();
    const ProgramResult result = PrintWith(printer.Address() + ",cups,", "plot hardcopy\nmovie snap\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const std::string notice = "--- Printing view to " + printer.Address();
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy"), Lines{notice});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>movie snap"), Lines{notice});
    const std::vector<std::filesystem::path> jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), 2u) << printer.Log();
    for (const std::filesystem::path &job : jobs) {
        EXPECT_EQ(Head(job, 5), "%PDF-") << job;
        const std::vector<PixelImage> pages = Pages(job);
        ASSERT_EQ(pages.size(), 1u) << job;
        EXPECT_EQ(pages[0].width, 612);
        EXPECT_EQ(pages[0].height, 792);
        EXPECT_EQ(DrawnBox(pages[0]), (std::vector<int>{36, 364, 575, 755}));
        EXPECT_EQ(pages[0].At(250, 380), 0xBFBFBFu) << "the view's light-gray background";
        EXPECT_EQ(pages[0].At(400, 560) & 0xFFFF00u, 0u) << "the blue ball in the middle of the plot";
        EXPECT_NE(pages[0].At(400, 560), 0u);
    }
}

// A printer that takes PostScript but not PDF gets PostScript; one whose paper is A4 gets an A4
// page, the view as wide as the page allows: 7.27 inches less the margins, 0.725 of that high.
TEST(CupsPrintingTest, APostScriptPrinterGetsPostScriptOnItsOwnPaper) {
    const IppPrinter printer("application/postscript", IppPrinter::Paper::A4);
    ASSERT_TRUE(printer.Ready()) << printer.Log();
    const ProgramResult result = PrintWith(printer.Address() + ",cups,", "plot hardcopy\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const std::vector<std::filesystem::path> jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), 1u) << printer.Log();
    EXPECT_EQ(Head(jobs[0], 4), "%!PS");
    const std::vector<PixelImage> pages = Pages(jobs[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 595);
    EXPECT_EQ(pages[0].height, 842);
    // 210 mm less an inch is 7.268 inches wide; at 72 pixels an inch the view spans 523 by 379.
    const std::vector<int> box = DrawnBox(pages[0]);
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0], 36);
    EXPECT_EQ(box[3], 842 - 36 - 1);
    EXPECT_NEAR(box[2] - box[0] + 1, 523, 1);
    EXPECT_NEAR(box[3] - box[1] + 1, 379, 1);
}

// A printer that takes neither format refuses the job, and one that does not answer cannot take
// it: either is an error line with the printer's reason, and the model stays.
TEST(CupsPrintingTest, APrinterThatDoesNotTakeThePictureSaysWhy) {
    const IppPrinter printer("image/jpeg");
    ASSERT_TRUE(printer.Ready()) << printer.Log();
    const ProgramResult refused = PrintWith(printer.Address() + ",cups,", "plot hardcopy\nprint balls\n");
    EXPECT_EQ(Answer(refused.outLines, "Grn3D>plot hardcopy"),
              (Lines{"--- Printing view to " + printer.Address(),
                     "*** Printer " + printer.Address() +
                         " did not take the picture: Unsupported document-format mimeMediaType value."}));
    EXPECT_TRUE(printer.Jobs().empty());
    EXPECT_TRUE(Contains(Answer(refused.outLines, "Grn3D>print balls"), "Ball Information..."));
    EXPECT_EQ(refused.exitCode, 1);

    const std::string away = "ipp://localhost:9/ipp/print";
    const ProgramResult unreachable = PrintWith(away + ",cups,", "plot hardcopy\n");
    const Lines answer = Answer(unreachable.outLines, "Grn3D>plot hardcopy");
    ASSERT_EQ(answer.size(), 2u) << unreachable.out;
    EXPECT_EQ(answer[0], "--- Printing view to " + away);
    EXPECT_EQ(answer[1].rfind("*** Printer " + away + " did not take the picture: ", 0), 0u) << answer[1];
}

// A printer that closes the connection, answers what is no HTTP, or stops in the middle of its
// answer gets the device's error line with the reason, the last within half a minute; the model
// stays and the next line runs.
TEST(CupsPrintingTest, APrinterThatGoesWrongIsReportedWithItsReason) {
    struct Case {
        BrokenPrinter::Fault fault;
        std::string reason;
        std::chrono::seconds within;
    };
    const Case cases[] = {
        {BrokenPrinter::Fault::Closes, "the printer closed the connection", std::chrono::seconds(10)},
        {BrokenPrinter::Fault::Garbles, "the printer's answer could not be read", std::chrono::seconds(10)},
        {BrokenPrinter::Fault::Stalls, "no answer within 30 seconds", std::chrono::seconds(45)},
    };
    for (const Case &test : cases) {
        const BrokenPrinter printer(test.fault);
        ASSERT_TRUE(printer.Ready());
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult result =
            PrintWith(printer.Address() + ",cups,", "plot hardcopy\nprint balls\n", std::chrono::seconds(90));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(result.timedOut) << test.reason;
        EXPECT_LT(took, test.within) << test.reason;
        EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy"),
                  (Lines{"--- Printing view to " + printer.Address(),
                         "*** Printer " + printer.Address() + " did not take the picture: " + test.reason}));
        EXPECT_TRUE(Contains(Answer(result.outLines, "Grn3D>print balls"), "Ball Information..."))
            << test.reason;
    }
}

// Without a printer anywhere (no entry, or one naming a CUPS destination, and no CUPS server to
// ask) nothing is printed.
TEST(CupsPrintingTest, WithoutAnyPrinterNothingIsPrinted) {
    for (const char *profile : {"", "HP,lp,/dev/lp0", ",cups,"}) {
        const ProgramResult result = PrintWith(profile, "plot hardcopy\nmovie snap\n");
        EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy"),
                  Lines{"*** Unable to select default printer"})
            << profile;
        EXPECT_EQ(Answer(result.outLines, "Grn3D>movie snap"), Lines{"*** Unable to select default printer"})
            << profile;
    }
    const ProgramResult none = RunProgram({.program = GRN3D_PATH,
                                           .input = std::string(Picture) + "plot hardcopy\n",
                                           .environment = {{"XDG_CONFIG_HOME", "config"}}});
    EXPECT_EQ(Answer(none.outLines, "Grn3D>plot hardcopy"), Lines{"*** Unable to select default printer"});
}
