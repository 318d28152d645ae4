#pragma once

#include "graph/devices/GdiDevice.h"
#include "platform/gdi/PrintDC.h"

#include <cstdint>
#include <memory>

// Where a printed picture goes on its page: the plot's size and position in inches, automatic by
// default, and what they come to in printer pixels.
struct PrinterPage {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t extentX = 0;
    std::int32_t extentY = 0;
    std::uint8_t autoSize = 1;
    std::uint8_t autoPosition = 1;
    float pageWidth = 11.0f;
    float pageHeight = 8.5f;
    float plotWidth = 10.0f;
    float plotHeight = 7.25f;
    float positionX = 0.5f;
    float positionY = 0.5f;
};

// Prints one picture a page on the default printer of the user's profile (a CUPS destination, a
// printer's IPP address or a file), or without one on CUPS's default destination. Drawing
// coordinates are printer pixels from the plot's top-left corner. The default hardcopy device.
class PrinterDevice : public GdiDevice {
public:
    PrinterDevice();
    ~PrinterDevice() override;

    void Open(Console &console, bool interactive) override;
    void Close() override;
    int ParseKeywords(Command &command, Console &console, int *position) override;
    bool SetBuffered(bool on) override;
    bool CopyToScreen(const DeviceRect *rect) override;
    String Name() override;
    String Keyword() override;
    void List(Console &console) override;
    String FileFilter() override;
    void SetBackground(std::uint32_t deviceColor) override;
    bool SetMode(std::int32_t mode) override;
    void SetViewport(const DeviceRect *rect) override;
    void SelectColorTable(std::int32_t id) override;
    std::int32_t NewColorTable() override;
    void FreeColorTable(std::int32_t id) override;
    DeviceSize DrawingAreaSize() override;
    bool IsRaster() override;
    bool IsColor() override;
    bool IsWindow() override;
    bool IsInteractive() override;
    void ClearBackground() override;
    void SetWindow(win::NativeWindow *window) override;
    // Clip regions are given in the page's pixels.
    DevicePoint ToDevicePoint(DevicePoint point) override;

    // Fills the page's sizes, extents and origin from its settings and the printer's page: the open
    // printer's, else the default printer's, made for the call. Raises DeviceExcept without one.
    void ComputePage(PrinterPage &page);
    const PrinterPage &Page() const { return page_; }
    void SetPage(const PrinterPage &page) { page_ = page; }
    // The print dialog, owned by the window (none: the frame): the printer chosen there becomes the
    // profile's default printer. Nothing without a window layer.
    static void SetupDialog(win::NativeWindow *owner);

private:
    // The default printer; raises DeviceExcept "Unable to select default printer" when there is none.
    static std::unique_ptr<gdi::PrintDC> MakeDefaultDC();
    // The printer chosen in the print dialog, or without a window layer the default one. Raises
    // ESCInterrupt when the dialog is cancelled and DeviceExcept "Failed to find selected printer"
    // when the chosen printer makes no device context.
    static std::unique_ptr<gdi::PrintDC> ChooseDC();
    // None when the profile's printer, or without one CUPS's default, does not exist.
    static std::unique_ptr<gdi::PrintDC> DefaultDC();
    void StartDocument();
    // Drops the printer and its objects; an unfinished document is abandoned.
    void DeleteDC();

    std::unique_ptr<gdi::PrintDC> printer_;
    PrinterPage page_;
    std::uint32_t background_ = 0xFFFFFF;
};
