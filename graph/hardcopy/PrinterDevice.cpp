/*
 * Prints a picture as one page of a print job, drawing through the GDI device it derives from.
 * Open picks a printer, starts the document and page, lays out the plot and attaches the printer's
 * DC; Close ends the page and the document and lets the printer go. The layout lives in page_:
 * ParseKeywords stores the user's settings there, ComputePage turns them into printer dots, and
 * the drawing area and background fill read the result. When a print call fails, the error is read
 * first, then the printer is dropped, and then an exception is thrown.
 */
#include "graph/hardcopy/PrinterDevice.h"

#include "graph/devices/DeviceExcept.h"
#include "graph/hardcopy/PageMeasure.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/win/Printing.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

const char *const DeviceCategory = "Library Device Command";
constexpr const char *DeviceModule = "graph/Devwhard";

const Keyword KwWindows("windows", DeviceCategory);
const Keyword KwSize("size", DeviceCategory);
const Keyword KwPosition("position", DeviceCategory);
const Keyword KwAutomatic("automatic", DeviceCategory);

const GeneralMessage DeviceName("Windows Printer");
const GeneralMessage NameLabel("        Name: ");
const GeneralMessage DriverText("Win32 Printer Drivers");
const GeneralMessage SizeLabel("        Size: ");
const GeneralMessage PositionLabel("    Position: ");
const GeneralMessage AutomaticText("Automatic");
const GeneralMessage PrintingNotice("Printing view to %1");
const ErrorMessage NoPrinterText("Unable to select default printer");
const ErrorMessage NotFoundText("Failed to find selected printer");
const ErrorMessage RefusedText("Printer %1 did not take the picture: %2");

// Each print call that can fail passes its own value to WinExcept along with DeviceModule, so the
// four failures can be told apart.
enum FailureLine : std::int32_t {
    StartDocLine = 196,
    StartPageLine = 200,
    EndPageLine = 235,
    EndDocLine = 237
};

// The margins are inches taken off the page height and width in total, not per edge. The two
// ratios are reciprocals, so an automatic plot keeps the same shape whichever side limits it.
constexpr float PageMargin = 1.25f;
constexpr float SideMargin = 1.0f;
constexpr float HeightToWidth = 1.3793104f;
constexpr float WidthToHeight = 0.72499996f;

String Pair(float x, float y) { return "(" + RealToString(x, 0, 2) + "," + RealToString(y, 0, 2) + ")"; }

// Reads "automatic" or two values; false for automatic.
bool ReadSetting(Command &command, int *position, float &x, float &y, float (*read)(Command &, int *)) {
    static const Message *const automatic[] = {&KwAutomatic, nullptr};
    int which = 0;
    // On "automatic" x and y keep their old values; Layout replaces them while the automatic flag
    // is set.
    if (command.MatchKeywordList(automatic, &which, position) == ReadOk)
        return false;
    x = read(command, position);
    y = read(command, position);
    return true;
}

// The plot's place on a page of the printer's size (the page mapping).
void Layout(PrinterPage &page, const gdi::Caps &caps) {
    const float dpiX = float(caps.logPixelsX);
    const float dpiY = float(caps.logPixelsY);
    // Dots divided by dots per inch give inches: 5100 by 6600 dots at 600 dpi is an 8.5 by 11
    // page.
    page.pageWidth = float(caps.physicalWidth) / dpiX;
    page.pageHeight = float(caps.physicalHeight) / dpiY;
    if (page.autoPosition) {
        page.positionX = 0.5f;
        page.positionY = 0.5f;
    }
    if (page.autoSize) {
        // The height is tried first. On an 8.5 by 11 page it is 9.75, which would need a width of
        // about 13.45; that exceeds 7.5, so the width becomes 7.5 and the height about 5.44.
        page.plotHeight = page.pageHeight - PageMargin;
        page.plotWidth = page.plotHeight * HeightToWidth;
        if (page.plotWidth > page.pageWidth - SideMargin) {
            page.plotWidth = page.pageWidth - SideMargin;
            page.plotHeight = page.plotWidth * WidthToHeight;
        }
    }
    page.extentY = std::int32_t(dpiY * page.plotHeight);
    page.extentX = std::int32_t(dpiX * page.plotWidth);
    page.originX = std::int32_t(dpiX * page.positionX);
    // positionY is measured up from the bottom of the paper, while device y runs down from the
    // top. At 600 dpi, 6600 dots high, with an extent of 3262 and half an inch below, the origin
    // is 6600 - 3262 - 300 = 3038.
    page.originY = caps.physicalHeight - page.extentY - std::int32_t(dpiY * page.positionY);
}

} // namespace

PrinterDevice::PrinterDevice() : GdiDevice(1) {}

// Drops the printer without ending the page or document; Close is the call that finishes a
// picture.
PrinterDevice::~PrinterDevice() { DeleteDC(); }

// The order matters: the drawing objects are released while the DC still exists, and the base
// class is detached before the printer it points to is destroyed. With no printer open the reset
// does nothing, so Open can call this unconditionally.
void PrinterDevice::DeleteDC() {
    ReleaseObjects();
    SetDC(nullptr);
    printer_.reset();
}

// Without an entry in the profile, CUPS's default destination.
std::unique_ptr<gdi::PrintDC> PrinterDevice::DefaultDC() {
    std::string entry;
    win::DefaultDeviceEntry(entry);
    return win::CreatePrinterDC(entry, gdi::ProgramFonts());
}

// Never returns null, so callers can use the result directly.
std::unique_ptr<gdi::PrintDC> PrinterDevice::MakeDefaultDC() {
    std::unique_ptr<gdi::PrintDC> dc = DefaultDC();
    if (!dc)
        throw DeviceExcept(NoPrinterText.Text());
    return dc;
}

// The dialog returns just a status, so after Ok the printer is found by reading the default entry
// again. Any status other than None or Ok is thrown as an interrupt, which leaves Open without a
// printer.
std::unique_ptr<gdi::PrintDC> PrinterDevice::ChooseDC() {
    switch (win::PrintDialog(nullptr)) {
    case win::PrintDialogNone:
        return MakeDefaultDC();
    case win::PrintDialogOk:
        break;
    default:
        throw ESCInterrupt();
    }
    std::unique_ptr<gdi::PrintDC> dc = DefaultDC();
    if (!dc)
        throw DeviceExcept(NotFoundText.Text());
    return dc;
}

// Ignores the dialog's status and opens no printer; page_ is left as it was.
void PrinterDevice::SetupDialog(win::NativeWindow *owner) { win::PrintDialog(owner); }

void PrinterDevice::StartDocument() {
    if (printer_->StartDoc(ProgramName()) <= 0) {
        // The error must be read before DeleteDC, which destroys the printer that holds it.
        const std::int32_t error = printer_->LastError();
        DeleteDC();
        throw WinExcept(error, StartDocLine, DeviceModule);
    }
    if (printer_->StartPage() <= 0) {
        const std::int32_t error = printer_->LastError();
        DeleteDC();
        throw WinExcept(error, StartPageLine, DeviceModule);
    }
}

void PrinterDevice::Open(Console &console, bool interactive) {
    // A picture still open is dropped here, not finished. If choosing a printer then throws,
    // printer_ stays null and a later Close does nothing.
    DeleteDC();
    printer_ = interactive ? ChooseDC() : MakeDefaultDC();
    StartDocument();
    // This has to follow the assignment of printer_, or the layout would be measured on a
    // separately opened default printer.
    ComputePage(page_);
    // Moves the origin to the plot's upper left corner, so drawing coordinates start at 0,0 there
    // and not at the paper's edge.
    printer_->SetViewportOrigin({page_.originX, page_.originY});
    SetDC(printer_.get());
    oldPen_ = dc_->SelectPen({false, 1, color_});
    oldBrush_ = dc_->SelectBrush({false, color_});
    Fonts().Reset();
    console.WriteNoticeLine(FormatMessageArgs(PrintingNotice.Text(), printer_->PrinterName().c_str()).Text());
}

// A failure drops the printer with its document, so the next picture starts afresh.
void PrinterDevice::Close() {
    if (!printer_)
        return;
    if (printer_->EndPage() <= 0) {
        const std::int32_t error = printer_->LastError();
        DeleteDC();
        throw WinExcept(error, EndPageLine, DeviceModule);
    }
    const bool ended = printer_->EndDoc() > 0;
    // The error, name and reason are all copied out before DeleteDC, because they are needed for
    // the exception after the printer is gone.
    const std::int32_t error = printer_->LastError();
    const std::string name = printer_->PrinterName();
    const std::string reason = printer_->FailureReason();
    DeleteDC();
    if (ended)
        return;
    // A printer that refused the job says why better than an error code would.
    if (!reason.empty())
        throw DeviceExcept(FormatMessageArgs(RefusedText.Text(), name.c_str(), reason.c_str()).Text());
    throw WinExcept(error, EndDocLine, DeviceModule);
}

void PrinterDevice::ComputePage(PrinterPage &page) {
    if (printer_) {
        Layout(page, printer_->GetCaps());
        return;
    }
    // With no picture open, a temporary DC for the default printer supplies the page size and is
    // destroyed at the end of this statement. This throws if there is no such printer.
    Layout(page, MakeDefaultDC()->GetCaps());
}

int PrinterDevice::ParseKeywords(Command &command, Console &, int *position) {
    static const Message *const words[] = {&KwSize, &KwPosition, nullptr};
    int which = 0;
    // The loop stops at the end of the command or at the first word that is neither keyword, and
    // the result is ReadOk either way. A repeated keyword overrides the earlier one.
    while ((position ? command.HasMore(*position) : command.HasMore()) &&
           command.MatchKeywordList(words, &which, position) == ReadOk) {
        // The match index counts from 1, so 1 is size. ReadSetting returns false for "automatic",
        // hence the negation.
        if (which == 1)
            page_.autoSize = !ReadSetting(command, position, page_.plotWidth, page_.plotHeight, ReadPageSide);
        else
            page_.autoPosition =
                !ReadSetting(command, position, page_.positionX, page_.positionY, ReadPagePosition);
    }
    return ReadOk;
}

bool PrinterDevice::SetBuffered(bool) { return false; }

bool PrinterDevice::CopyToScreen(const DeviceRect *) { return false; }

String PrinterDevice::Name() { return String(DeviceName); }

String PrinterDevice::Keyword() { return String(KwWindows); }

void PrinterDevice::List(Console &console) {
    console << String(NameLabel) << String(DriverText) << '\n';
    console << String(SizeLabel)
            << (page_.autoSize ? String(AutomaticText) : Pair(page_.plotWidth, page_.plotHeight)) << '\n';
    console << String(PositionLabel)
            << (page_.autoPosition ? String(AutomaticText) : Pair(page_.positionX, page_.positionY)) << '\n';
}

String PrinterDevice::FileFilter() { return String(); }

void PrinterDevice::SetBackground(std::uint32_t deviceColor) {
    background_ = deviceColor;
    GdiDevice::SetBackground(deviceColor);
}

bool PrinterDevice::SetMode(std::int32_t) { return false; }

// The request is ignored because Open sets the origin from page_.
void PrinterDevice::SetViewport(const DeviceRect *) {}

void PrinterDevice::SelectColorTable(std::int32_t) {}

std::int32_t PrinterDevice::NewColorTable() { return 0; }

void PrinterDevice::FreeColorTable(std::int32_t) {}

// The extent in printer dots from the last layout; a size given to ParseKeywords shows here after
// the next ComputePage.
DeviceSize PrinterDevice::DrawingAreaSize() { return {page_.extentX, page_.extentY}; }

bool PrinterDevice::IsRaster() { return false; }

bool PrinterDevice::IsColor() {
    if (!dc_)
        return false;
    const std::int32_t colors = dc_->GetCaps().numColors;
    // GDI reports -1 colours for devices deeper than 8 bits per pixel, so -1 counts as colour,
    // while 2 or fewer is monochrome.
    return colors == -1 || colors > 2;
}

bool PrinterDevice::IsWindow() { return false; }

bool PrinterDevice::IsInteractive() { return false; }

void PrinterDevice::ClearBackground() {
    // Fills the plot's area, not the whole sheet: 0,0 is the plot's corner once Open has moved the
    // origin.
    if (dc_)
        dc_->FillRect({0, 0, page_.extentX, page_.extentY}, {false, background_});
}

void PrinterDevice::SetWindow(win::NativeWindow *) {}

// Adds the page origin in 64 bits and clamps, so a coordinate near the 32-bit limit stays at the
// limit and does not wrap to the other side of the page.
DevicePoint PrinterDevice::ToDevicePoint(DevicePoint point) {
    const auto moved = [](std::int32_t value, std::int32_t by) {
        return std::int32_t(std::clamp<std::int64_t>(std::int64_t(value) + by,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    return {moved(point.x, page_.originX), moved(point.y, page_.originY)};
}
