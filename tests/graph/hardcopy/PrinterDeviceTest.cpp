/*
 * Runs the printer device against a file printer that writes PDF, so no real printer is needed.
 * The fixture points the user registry at a scratch folder whose windows entry names the printer,
 * and the device looks that entry up when it opens or computes a page. The tests check the layout
 * arithmetic at 600 dots per inch, the keywords, the rendered page and the state left behind by
 * failures. Positions are measured from the bottom of the paper, while device y runs down from the
 * top.
 */
#include "graph/hardcopy/PrinterDevice.h"

#include "graph/devices/DeviceExcept.h"
#include "kernel/core/TVRExcept.h"
#include "platform/registry/RegistryStore.h"
#include "tests/NoPrinter.h"
#include "tests/graph/hardcopy/DeviceTestKit.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// All three channels are equal, so the value compares the same whatever order the channels are
// stored in.
constexpr std::uint32_t LightGray = 0xBFBFBF;

// A printer device over a profile of the scratch folder, which names a file printer unless a test
// writes another entry.
class PrinterDeviceTest : public DeviceTestKit {
protected:
    // The registry root is shared by the whole process, so the old one is kept here and put back
    // by the destructor; otherwise later tests would read this scratch folder.
    PrinterDeviceTest() : userRoot(RegistryStore::User().Root()) {
        KeepAwayFromPrinters();
        RegistryStore::User().SetRoot(dir / "config");
        std::filesystem::create_directories(dir / "config");
        Profile("device=PDF,file," + dir / "out.pdf");
    }
    ~PrinterDeviceTest() override { RegistryStore::User().SetRoot(userRoot); }

    void Profile(const std::string &line) { dir.Write("config/windows", line + "\n"); }

    // Clearing to grey fills the whole drawing area, which makes the plot's edges visible on the
    // white page.
    void Print() {
        printer.Open(console, true);
        printer.SetBackground(LightGray);
        printer.ClearBackground();
        printer.Close();
    }

    std::string userRoot;
    // Built before the constructor body has changed the registry root, which works because the
    // printer entry is read only on use. A test can likewise write a new entry between two calls.
    PrinterDevice printer;
};

} // namespace

TEST_F(PrinterDeviceTest, AutomaticPageOnLetterPortraitAt600Dpi) {
    PrinterPage page;
    printer.ComputePage(page);
    EXPECT_FLOAT_EQ(page.pageWidth, 8.5f);
    EXPECT_FLOAT_EQ(page.pageHeight, 11.0f);
    // 7.5 inches at 600 dots are 4500, and 4500 / 1.3793104 = 3262.5 is cut to 3262. The margin is
    // half an inch, 300 dots; from the top that puts the plot at 6600 - 3262 - 300 = 3038.
    EXPECT_EQ(page.extentX, 4500);
    EXPECT_EQ(page.extentY, 3262);
    EXPECT_EQ(page.originX, 300);
    EXPECT_EQ(page.originY, 3038);

    // With both automatic flags off, the given inches are used as they are, and the position is
    // that of the lower left corner: 2 inches up are 1200 dots, so the top edge is 6600 - 600 -
    // 1200 = 4800.
    page.autoSize = 0;
    page.autoPosition = 0;
    page.plotWidth = 2.0f;
    page.plotHeight = 1.0f;
    page.positionX = 1.0f;
    page.positionY = 2.0f;
    printer.ComputePage(page);
    EXPECT_EQ(page.extentX, 1200);
    EXPECT_EQ(page.extentY, 600);
    EXPECT_EQ(page.originX, 600);
    EXPECT_EQ(page.originY, 6600 - 600 - 1200);
}

TEST_F(PrinterDeviceTest, KeywordsListingAndTheAutomaticLayoutRestored) {
    EXPECT_EQ(printer.DefaultFlag(), 1);
    EXPECT_EQ(std::string(printer.Name().Text()), "Windows Printer");
    EXPECT_EQ(std::string(printer.Keyword().Text()), "windows");
    EXPECT_EQ(std::string(printer.FileFilter().Text()), "");
    EXPECT_FALSE(printer.SetMode(1));
    EXPECT_EQ(ListLines(printer),
              (std::vector<std::string>{"        Name: Win32 Printer Drivers", "        Size: Automatic",
                                        "    Position: Automatic"}));
    // Reading stops silently at the first word that is no keyword.
    Keywords(printer, "size 5 4.25 position 1 2 other size 1 1");
    // The words are counted from 0, so 6 is the unknown word itself. It stays unread for the
    // caller, and the second size after it has no effect.
    EXPECT_EQ(command.Position(), 6);
    EXPECT_EQ(ListLines(printer),
              (std::vector<std::string>{"        Name: Win32 Printer Drivers", "        Size: (5.00,4.25)",
                                        "    Position: (1.00,2.00)"}));
    printer.Open(console, false);
    EXPECT_EQ(printer.DrawingAreaSize().width, 3000);
    EXPECT_EQ(printer.DrawingAreaSize().height, 2550);
    // Adds the plot's origin to the point: 1 inch is 600 dots, plus 10.
    EXPECT_EQ(printer.ToDevicePoint({10, 20}).x, 610);
    EXPECT_EQ(printer.ToDevicePoint({10, 20}).y, 6600 - 2550 - 1200 + 20);
    printer.Close();

    Keywords(printer, "size automatic");
    printer.Open(console, false);
    EXPECT_EQ(printer.DrawingAreaSize().width, 4500);
    EXPECT_EQ(printer.DrawingAreaSize().height, 3262);
    printer.Close();
    EXPECT_EQ(ListLines(printer)[1], "        Size: Automatic");

    // Zero, negative and far too large values are all refused while the words are read.
    for (const char *bad : {"size 0 2", "size 2 -1", "position 1e7 0"})
        EXPECT_THROW(Keywords(printer, bad), ConvertExcept) << bad;
}

TEST_F(PrinterDeviceTest, PrintsOnePdfPageWithTheNotice) {
    Print();
    EXPECT_EQ(terminal.output, "--- Printing view to PDF\n");
    ASSERT_TRUE(HasTool("gs"));
    ASSERT_TRUE(RunShell("gs -q -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -o '" + dir / "page%d.ppm" + "' '" +
                         dir / "out.pdf" + "' > /dev/null 2>&1"));
    // The page number in the output name makes Ghostscript write one image a page, so a missing
    // second image proves that a single page was printed.
    EXPECT_FALSE(std::filesystem::exists(dir / "page2.ppm"));
    const PixelImage page = ReadPpm(dir / "page1.ppm");
    ASSERT_EQ(page.width, 612);
    ASSERT_EQ(page.height, 792);
    // At 72 dots the plot covers x from 36 to 575 and y from about 365 to 755. The points test the
    // paper's corner, the inside of the plot, and the pixels just outside its left and right
    // edges.
    EXPECT_EQ(page.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(page.At(300, 500), LightGray);
    EXPECT_EQ(page.At(35, 500), 0xFFFFFFu);
    EXPECT_EQ(page.At(576, 500), 0xFFFFFFu);
}

// An entry without a file printer names a CUPS printer (or none, CUPS's default), which CUPS, kept
// away by the fixture, does not have.
TEST_F(PrinterDeviceTest, WithoutAPrinterNothingIsPrinted) {
    // The last entry names a file printer but gives no path, so it does not count as one.
    const std::string entries[] = {"", "device=", "device=PDF,winspool,Ne00:", "device=PDF,file"};
    for (const std::string &entry : entries) {
        Profile(entry);
        try {
            printer.Open(console, false);
            FAIL() << entry;
        } catch (const DeviceExcept &) {
            EXPECT_STREQ(LastErrorText(), "Unable to select default printer");
        }
        EXPECT_EQ(printer.DC(), nullptr);
    }
    // With the entry gone altogether, even the layout cannot be computed, since it needs the
    // printer's page. Close must then cope with a printer that was never opened.
    std::filesystem::remove(dir / "config/windows");
    PrinterPage page;
    EXPECT_THROW(printer.ComputePage(page), DeviceExcept);
    printer.Close();
    EXPECT_EQ(terminal.output, "");
}

TEST_F(PrinterDeviceTest, AnUnwritableDocumentFailsAtTheEndAndDropsThePrinter) {
    Profile("device=PDF,file," + dir / "missing/out.pdf");
    try {
        Print();
        FAIL() << "no error";
    } catch (const WinExcept &error) {
        EXPECT_EQ(error.Line(), 237);
        EXPECT_NE(std::string(LastErrorText()).find(" File graph/Devwhard Line 237"), std::string::npos);
    }
    EXPECT_EQ(printer.DC(), nullptr);
    // The same device object must recover: after the failure it holds no printer, so the next Open
    // selects one afresh from the new entry.
    Profile("device=PDF,file," + dir / "out.pdf");
    Print();
    EXPECT_TRUE(std::filesystem::exists(dir / "out.pdf"));
}
