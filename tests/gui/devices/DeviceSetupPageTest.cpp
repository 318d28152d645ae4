/*
 * Runs the setup dialogs of the output devices and checks what reaches the device. A test queues
 * steps that press buttons and fill fields by control id, then a final button, and runs the page,
 * which works through them while it is open. Values shown in the dialog become the device's only
 * with OK (button 1); button 2 leaves the device as it was. The printer tests also go through the
 * print dialog, whose result is kept in a profile file in the test's store and not in the device.
 */
#include "gui/devices/DeviceSetupPage.h"
#include "graph/devices/DeviceExcept.h"
#include "graph/hardcopy/BitmapDevice.h"
#include "graph/hardcopy/ClipboardDevice.h"
#include "graph/hardcopy/MetafileDevice.h"
#include "graph/hardcopy/PostScriptDevice.h"
#include "graph/hardcopy/PrinterDevice.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/controls/Control.h"
#include "gui/devices/BitmapSetupPage.h"
#include "gui/devices/PagePreview.h"
#include "gui/devices/PrintSetupPage.h"
#include "gui/devices/PrinterSizePage.h"
#include "gui/devices/SizeSetupPage.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/win/Printing.h"
#include "tests/NoPrinter.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct DeviceSetupPageTest : DialogFixture {
    DeviceSetupPageTest() { KeepAwayFromPrinters(); }
    // The dialog opened last. The list must not be empty, so this and the helpers built on it
    // belong in steps that run while a page is open.
    static DialogPage &Open() { return OpenDialogList().back()->Page(); }
    // Hands the command straight to the page, with no mouse event and no hit test.
    static void Press(std::int32_t id) { Open().OnCommand(id, Open().Control(id), 0, 0); }
    // Setting the text is followed by the field's command, so that the page takes the value as if
    // a user had entered it.
    static void Type(std::int32_t id, const char *text) {
        Open().Control(id)->SetText(String(text));
        Press(id);
    }
    static bool Enabled(std::int32_t id) { return Open().Control(id)->IsEnabled(); }
    static float Shown(std::int32_t id) { return float(Open().GetFloat(id)); }
    // Runs the page through the steps, then the button.
    bool Run(DeviceSetupPage &page, std::function<void()> steps, std::int32_t button = 1) {
        // Both steps are queued first, because Run returns only when the dialog has closed. Its
        // result tells whether the page was left with OK.
        Then(std::move(steps));
        Then([button] { Press(button); });
        return page.Run(nullptr);
    }
    // Replaces the whole file with one entry of the form name,driver,port. The stream is a
    // temporary, so the file is written and closed when the statement ends.
    void Profile(const std::string &entry) {
        std::filesystem::create_directories(store);
        std::ofstream(store / "windows") << "device=" << entry << "\n";
    }
    static std::string Entry() {
        std::string entry;
        win::DefaultDeviceEntry(entry);
        return entry;
    }

    File output;
};

} // namespace

TEST_F(DeviceSetupPageTest, PostScriptPaperChoicesSizesAndLayout) {
    PostScriptDevice device(output);
    PrintSetupPage page(device);
    EXPECT_TRUE(Run(page, [] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Setup Device PostScript");
        // The page opens with paper 14 chosen, and the fields for the paper size, 19 and 20, are
        // locked.
        EXPECT_EQ(Open().GetInt(14), 1);
        EXPECT_FALSE(Enabled(19));
        // Custom paper takes the choice away from 14 and opens the size fields, which start at 8.5
        // by 11.
        Press(18);
        EXPECT_EQ(Open().GetInt(18), 1);
        EXPECT_EQ(Open().GetInt(14), 0);
        EXPECT_FLOAT_EQ(Shown(19), 8.5f);
        EXPECT_FLOAT_EQ(Shown(20), 11.0f);
        EXPECT_TRUE(Enabled(19) && Enabled(20));
        // A fixed paper, here A4, fills in its own size and locks the fields again.
        Press(16);
        EXPECT_FLOAT_EQ(Shown(19), 8.27f);
        EXPECT_FLOAT_EQ(Shown(20), 11.69f);
        EXPECT_FALSE(Enabled(19) || Enabled(20));
        Press(14);
        // Landscape turns the paper to 11 by 8.5. With margins of 0.5 the plot is 11 - 1 = 10
        // wide, and its height is 10 * 0.725 = 7.25.
        Press(12);
        EXPECT_EQ(std::vector<float>({Shown(21), Shown(22), Shown(23), Shown(24)}),
                  std::vector<float>({0.5f, 0.5f, 10.0f, 7.25f}));
        // Back in portrait the width is 8.5 - 1 = 7.5, and the height follows in the same ratio.
        Press(13);
        EXPECT_EQ(Open().GetInt(12), 0);
        EXPECT_FLOAT_EQ(Shown(23), 7.5f);
        EXPECT_FLOAT_EQ(Shown(24), 7.5f * 0.72499996f);
        Press(12);
        Press(17);
        Press(11);
    }));
    // The paper's size stays upright, 11.69 by 16.54, even though landscape was chosen; the
    // orientation is kept apart from it.
    EXPECT_EQ(device.PaperType(), PostScriptDevice::A3);
    EXPECT_FLOAT_EQ(device.PageWidth(), 11.69f);
    EXPECT_FLOAT_EQ(device.PageHeight(), 16.54f);
    EXPECT_TRUE(device.ColorMode());
    EXPECT_FALSE(device.Portrait());

    // The same page runs again and changes paper, colour, orientation and position, but is left
    // with button 2, so the device must still have the values of the first run.
    EXPECT_FALSE(Run(
        page,
        [] {
            Press(14);
            Press(10);
            Press(13);
            Type(21, "2");
        },
        2));
    EXPECT_EQ(device.PaperType(), PostScriptDevice::A3);
    EXPECT_TRUE(device.ColorMode());
    EXPECT_FALSE(device.Portrait());
    EXPECT_FLOAT_EQ(device.PositionX(), 0.5f);
}

// The typed size of a custom paper is the device's after OK, and OK alone keeps it.
TEST_F(DeviceSetupPageTest, CustomPaperKeepsItsTypedSize) {
    PostScriptDevice device(output);
    PrintSetupPage page(device);
    EXPECT_TRUE(Run(page, [] {
        Press(18);
        Type(19, "10");
        Type(20, "12");
        // A plot width typed by hand has to survive OK beside the typed paper size.
        Type(23, "3");
    }));
    EXPECT_EQ(device.PaperType(), PostScriptDevice::Custom);
    EXPECT_FLOAT_EQ(device.PageWidth(), 10.0f);
    EXPECT_FLOAT_EQ(device.PageHeight(), 12.0f);
    EXPECT_FLOAT_EQ(device.PlotWidth(), 3.0f);
    FakeTerminal terminal;
    Console listing(&terminal);
    device.List(listing);
    EXPECT_NE(terminal.output.find("   Page Size: Custom (10\" X 12\")"), std::string::npos)
        << terminal.output;
    // Opening the page again and pressing OK without an edit must not put default sizes over the
    // typed ones.
    EXPECT_TRUE(Run(page, [] { EXPECT_FLOAT_EQ(Shown(19), 10.0f); }));
    EXPECT_FLOAT_EQ(device.PageWidth(), 10.0f);
    EXPECT_FLOAT_EQ(device.PageHeight(), 12.0f);
    EXPECT_FLOAT_EQ(device.PlotWidth(), 3.0f);
}

TEST_F(DeviceSetupPageTest, PreviewFitsThePaperAndMapsThePlot) {
    const DeviceRect area{0, 0, 320, 225};
    // The height limits: 225 / 11 is about 20.45 pixels an inch, so the paper is 174 wide and
    // starts at (320 - 174) / 2 = 73. The plot is given by its left, bottom, right and top edges
    // in inches, measured upwards from the paper's bottom, hence 225 - 121 for the top at 5.9375.
    const PreviewRects portrait = PreviewGeometry(area, 8.5, 11.0, {0.5, 0.5, 8.0, 5.9375});
    EXPECT_EQ(Rect(portrait.paper), (std::vector<int>{73, 0, 247, 225}));
    EXPECT_EQ(Rect(portrait.plot), (std::vector<int>{73 + 10, 225 - 121, 73 + 163, 225 - 10}));
    // Still limited by the height: 225 * 11 / 8.5 gives a width of 291, centred on 160.
    const PreviewRects landscape = PreviewGeometry(area, 11.0, 8.5, {0.5, 0.5, 10.5, 7.75});
    EXPECT_EQ(Rect(landscape.paper), (std::vector<int>{160 - 145, 0, 160 - 145 + 291, 225}));
    // Now the width limits, as filling the height of 300 would need about 232 pixels across. At
    // 100 wide the paper is 129 high, centred on 150.
    const PreviewRects tall = PreviewGeometry({0, 0, 100, 300}, 8.5, 11.0, {0, 0, 8.5, 11});
    EXPECT_EQ(Rect(tall.paper), (std::vector<int>{0, 150 - 64, 100, 150 - 64 + 129}));
    EXPECT_EQ(Rect(tall.plot), Rect(tall.paper));

    // On the page: the paper white in the middle, the plot's left edge black.
    PostScriptDevice device(output);
    PrintSetupPage page(device);
    EXPECT_TRUE(Run(page, [this] {
        // Portrait gives the plot used below: 0.5 + 7.5 = 8.0 for its right edge and 0.5 + 5.4375
        // = 5.9375 for its top.
        Press(13);
        ::Control &area = *Open().Control(25);
        const PreviewRects rects = PreviewGeometry(area.GetClientRect(), 8.5, 11.0, {0.5, 0.5, 8.0, 5.9375});
        // The backing image belongs to the dialog's window, so the preview's client origin goes to
        // screen coordinates first and the dialog's corner is then taken off. The mask leaves only
        // the colour bits.
        gdi::Point origin{0, 0};
        desktop.ClientToScreen(area.Hwnd(), origin);
        gdi::Rect dialog;
        desktop.GetWindowRect(Open().Window()->Hwnd(), dialog);
        const gdi::Bitmap &image = *desktop.BackingImage(Open().Window()->Hwnd());
        const auto pixel = [&](int x, int y) {
            return image.Pixel(origin.x - dialog.left + x, origin.y - dialog.top + y) & 0xFFFFFF;
        };
        EXPECT_EQ(pixel((rects.plot.left + rects.plot.right) / 2, (rects.plot.top + rects.plot.bottom) / 2),
                  0xFFFFFFu);
        EXPECT_EQ(pixel(rects.plot.left, (rects.plot.top + rects.plot.bottom) / 2), 0u);
        // A little inside the paper's corner, so that its border is not what is read.
        EXPECT_EQ(pixel(rects.paper.left + 1, rects.paper.top + 2), 0xFFFFFFu);
    }));
}

TEST_F(DeviceSetupPageTest, BitmapTypeQualityAndResolution) {
    BitmapDevice device(output, media::Imaging::Library());
    BitmapSetupPage page(device);
    EXPECT_TRUE(Run(page, [] {
        // These four types have no quality setting, so field 20 stays locked for each; only 18,
        // the JPEG choice, opens it.
        for (std::int32_t radio : {14, 15, 16, 17}) {
            Press(radio);
            EXPECT_FALSE(Enabled(20)) << radio;
            EXPECT_EQ(Open().GetInt(radio), 1);
        }
        Press(18);
        EXPECT_TRUE(Enabled(20));
        EXPECT_EQ(Open().GetInt(17), 0);
        // The quality is held between 2 and 255, and the corrected number shows in the field as
        // soon as the command is handled.
        Type(20, "1");
        EXPECT_EQ(Open().GetInt(20), 2);
        Type(20, "300");
        EXPECT_EQ(Open().GetInt(20), 255);
        Type(20, "7");
        // Zero and negative sizes are raised to 1, which is what the device holds after OK.
        Type(11, "0");
        Type(12, "-5");
    }));
    EXPECT_EQ(device.BitmapType(), BitmapDevice::Jpeg);
    EXPECT_EQ(device.Quality(), 7);
    EXPECT_EQ(device.Width(), 1);
    EXPECT_EQ(device.Height(), 1);

    EXPECT_FALSE(Run(
        page,
        [] {
            // The second run starts from the corrected values the device now has, and its own
            // edits are dropped with button 2.
            EXPECT_EQ(Open().GetInt(11), 1);
            EXPECT_EQ(Open().GetInt(18), 1);
            Press(15);
            Type(20, "90");
            Type(11, "800");
        },
        2));
    EXPECT_EQ(device.BitmapType(), BitmapDevice::Jpeg);
    EXPECT_EQ(device.Quality(), 7);
    EXPECT_EQ(device.Width(), 1);
}

TEST_F(DeviceSetupPageTest, SizePageStoresTheResolutionWithinTheDeviceLimits) {
    MetafileDevice metafile(output);
    SizeSetupPage page(metafile);
    EXPECT_TRUE(Run(page, [] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Setup Device Windows Metafile");
        Type(11, "1024");
        Type(12, "768");
    }));
    EXPECT_EQ(metafile.VirtualWidth(), 1024);
    EXPECT_EQ(metafile.VirtualHeight(), 768);
    // Both numbers lie below the device's smallest resolution, so they are stored as 640 and 480
    // without refusing OK.
    EXPECT_TRUE(Run(page, [] {
        Type(11, "100");
        Type(12, "50");
    }));
    EXPECT_EQ(metafile.VirtualWidth(), 640);
    EXPECT_EQ(metafile.VirtualHeight(), 480);
    EXPECT_FALSE(Run(
        page,
        [] {
            EXPECT_EQ(Open().GetInt(11), 640);
            Type(11, "2000");
        },
        2));
    EXPECT_EQ(metafile.VirtualWidth(), 640);
}

TEST_F(DeviceSetupPageTest, PrinterPageAutomaticSizeAndThePrintDialog) {
    // The profile needs a usable printer, since this page asks the printer for its page before it
    // opens.
    Profile("PDF,file," + (store / "out.pdf").string());
    const std::string entry = Entry();
    PrinterDevice printer;
    PrinterSizePage page(printer);
    EXPECT_TRUE(Run(page, [] {
        EXPECT_EQ(Open().GetInt(11), 1);
        EXPECT_FALSE(Enabled(12) || Enabled(13));
        EXPECT_FLOAT_EQ(Shown(12), 7.5f);
        EXPECT_FLOAT_EQ(Shown(13), 7.5f * 0.72499996f);
        // Turning automatic size off opens the two size fields. Field 15 stays locked because
        // automatic position, a separate switch, is still on.
        Press(11);
        EXPECT_TRUE(Enabled(12) && Enabled(13));
        EXPECT_FALSE(Enabled(15));
        Type(12, "6");
    }));
    EXPECT_EQ(printer.Page().autoSize, 0);
    EXPECT_FLOAT_EQ(printer.Page().plotWidth, 6.0f);
    EXPECT_EQ(printer.Page().autoPosition, 1);

    // The print dialog shows the entry; Cancel there leaves it, and Cancel of the page the device.
    std::vector<std::string> fields;
    // This press opens the print dialog on top of the page and does not return until it closes.
    // The next queued step therefore runs inside that dialog and has to close it, or the page
    // would never go on.
    Then([] { Press(10); });
    Then([&] {
        // The focus is on one of the print dialog's controls, so its parent is the dialog itself.
        const ui::WindowId dialog = desktop.Parent(desktop.GetFocus());
        for (std::uintptr_t id : {ui::PrinterNameEdit, ui::PrinterDriverEdit, ui::PrinterPortEdit})
            fields.push_back(ui::GetWindowText(desktop, ui::GetDlgItem(desktop, dialog, id)));
        // Edited before the cancel, to show that the new name is thrown away.
        ui::SetWindowText(desktop, ui::GetDlgItem(desktop, dialog, ui::PrinterNameEdit), "Other");
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::IDCANCEL, 0);
    });
    Then([] {
        Press(11);
        Press(2);
    });
    EXPECT_FALSE(page.Run(nullptr));
    EXPECT_EQ(fields, (std::vector<std::string>{"PDF", "file", (store / "out.pdf").string()}));
    EXPECT_EQ(Entry(), entry);
    EXPECT_EQ(printer.Page().autoSize, 0);

    // OK there writes the fields back as the profile's entry.
    Then([] { Press(10); });
    Then([&] {
        const ui::WindowId dialog = desktop.Parent(desktop.GetFocus());
        ui::SetWindowText(desktop, ui::GetDlgItem(desktop, dialog, ui::PrinterNameEdit), "Office");
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::IDOK, 0);
    });
    Then([] { Press(2); });
    EXPECT_FALSE(page.Run(nullptr));
    EXPECT_EQ(Entry(), "Office,file," + (store / "out.pdf").string());
}

// The print dialog lists CUPS's printers, the default first, with the profile's own selected;
// choosing one makes the profile name that CUPS destination.
TEST_F(DeviceSetupPageTest, ThePrintDialogListsTheCupsPrinters) {
    // The hook supplies the printer names, so the list does not depend on the machine. It is
    // removed after the dialog, as it would otherwise stay set for later tests.
    win::SetPrinterNamesHook([] { return std::vector<std::string>{"Office", "Lab/duplex"}; });
    Profile("Office,cups,");
    std::vector<std::string> listed, fields;
    ui::LResult selected = -2;
    Then([&] {
        const ui::WindowId dialog = desktop.Parent(desktop.GetFocus());
        const ui::WindowId list = ui::GetDlgItem(desktop, dialog, ui::PrinterList);
        const auto count = desktop.SendMessage(list, ui::LB_GETCOUNT, 0, 0);
        for (ui::LResult i = 0; i < count; ++i) {
            // One more character than the text length, for the terminating null that LB_GETTEXT
            // writes; c_str() then leaves it out of the stored name.
            std::string text(std::size_t(desktop.SendMessage(list, ui::LB_GETTEXTLEN, ui::WParam(i), 0)) + 1,
                             '\0');
            desktop.SendMessage(list, ui::LB_GETTEXT, ui::WParam(i), ui::LParam(text.data()));
            listed.push_back(text.c_str());
        }
        selected = desktop.SendMessage(list, ui::LB_GETCURSEL, 0, 0);
        // Setting the selection from code sends no notification, so the step sends one itself,
        // with the list's id in the low word and LBN_SELCHANGE in the high word.
        desktop.SendMessage(list, ui::LB_SETCURSEL, 1, 0);
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::PrinterList | ui::WParam(ui::LBN_SELCHANGE) << 16,
                            ui::LParam(list));
        for (std::uintptr_t id : {ui::PrinterNameEdit, ui::PrinterDriverEdit, ui::PrinterPortEdit})
            fields.push_back(ui::GetWindowText(desktop, ui::GetDlgItem(desktop, dialog, id)));
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::IDOK, 0);
    });
    PrinterDevice::SetupDialog(nullptr);
    win::SetPrinterNamesHook(nullptr);
    EXPECT_EQ(listed, (std::vector<std::string>{"Office", "Lab/duplex"}));
    EXPECT_EQ(selected, 0);
    // Choosing a printer fills all three fields: its name, the driver "cups" and an empty port.
    EXPECT_EQ(fields, (std::vector<std::string>{"Lab/duplex", "cups", ""}));
    EXPECT_EQ(Entry(), "Lab/duplex,cups,");
}

// The printer's interactive picture asks through the print dialog.
TEST_F(DeviceSetupPageTest, InteractivePrintingAsksForThePrinter) {
    // The entry names a driver that does not exist, so accepting the dialog unchanged cannot give
    // a printer.
    Profile("PDF,nodriver,x");
    PrinterDevice printer;
    Then([&] {
        const ui::WindowId dialog = desktop.Parent(desktop.GetFocus());
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::IDCANCEL, 0);
    });
    // Cancelling the print dialog ends Open with an interrupt, not with a device error.
    EXPECT_THROW(printer.Open(console, true), ESCInterrupt);
    Then([&] {
        const ui::WindowId dialog = desktop.Parent(desktop.GetFocus());
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::IDOK, 0);
    });
    try {
        printer.Open(console, true);
        ADD_FAILURE() << "no printer was made";
    } catch (const DeviceExcept &) {
        EXPECT_STREQ(LastErrorText(), "Failed to find selected printer");
    }
    // The same printer object can be opened after two failed attempts. The driver and port typed
    // here lead the output to a file, which must exist once the device is closed.
    Then([&] {
        const ui::WindowId dialog = desktop.Parent(desktop.GetFocus());
        ui::SetWindowText(desktop, ui::GetDlgItem(desktop, dialog, ui::PrinterDriverEdit), "file");
        ui::SetWindowText(desktop, ui::GetDlgItem(desktop, dialog, ui::PrinterPortEdit),
                          (store / "chosen.pdf").string());
        desktop.SendMessage(dialog, ui::WM_COMMAND, ui::IDOK, 0);
    });
    printer.Open(console, true);
    printer.Close();
    EXPECT_TRUE(std::filesystem::exists(store / "chosen.pdf"));
}

TEST_F(DeviceSetupPageTest, ADeviceWithoutAPageSaysSo) {
    GraphicsWindow pane;
    pane.SetDevice(&device);
    // The setup dialog finds its device through this pane. The pane is local to the test, so the
    // pointer is cleared before it goes.
    SetHardcopyPane(&pane);
    std::vector<std::string> texts;
    // Answering for the user keeps the message box from waiting, and keeps its text for the
    // comparison.
    ui::SetMessageBoxHook([&](const std::string &text, const std::string &, unsigned) {
        texts.push_back(text);
        return ui::IDOK;
    });
    RunDeviceSetupDialog(nullptr);
    ui::SetMessageBoxHook(nullptr);
    SetHardcopyPane(nullptr);
    EXPECT_EQ(texts, (std::vector<std::string>{"No setup dialog available for this device"}));
}

// Without a printer in the profile the page cannot show the printer's page: the error reaches the
// command loop like any other, the dialog closes unanswered and the device keeps its settings.
TEST_F(DeviceSetupPageTest, ThePrinterPageWithoutAPrinterSaysWhy) {
    PrinterDevice printer;
    PrinterSizePage page(printer);
    // No steps are queued, because the error comes before the dialog would handle any.
    EXPECT_THROW(page.Run(nullptr), DeviceExcept);
    EXPECT_STREQ(LastErrorText(), "Unable to select default printer");
    EXPECT_TRUE(OpenDialogList().empty());
    EXPECT_EQ(printer.Page().autoSize, 1);
}
