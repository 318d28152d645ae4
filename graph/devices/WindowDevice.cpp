/*
 * Keeps a drawing context matched to the selected window and area: the window's own context, or a
 * memory context over the area's bitmap. SetWindow and SetBuffered decide when the match is lost
 * and call Rebuild, which drops the old context, takes a new one and replays the settings held in
 * fields. Those fields are therefore the lasting record, and the context can be replaced at any
 * time. CopyToScreen later brings the bitmap's contents to the window.
 */
#include "graph/devices/WindowDevice.h"

#include "graph/area/DrawingArea.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "platform/gdi/ImageDC.h"
#include "platform/win/WindowSystem.h"

namespace {
const GeneralMessage ModeIgnoredText("SET MODE ignored in Windows version");
const GeneralMessage DriverNameText(" Name: Win32 GDI driver");

// The window's position inside its top-most ancestor below the desktop (or the frame).
DevicePoint OffsetInTopWindow(win::NativeWindow *window) {
    if (!window)
        return {};
    win::NativeWindow *top = window;
    while (top->Parent() && !top->IsFrame())
        top = top->Parent();
    // A window at (120, 90) in a top window at (100, 50) gives the offset (20, 40).
    const gdi::Rect outer = window->OuterRect();
    const gdi::Rect topOuter = top->OuterRect();
    return {outer.left - topOuter.left, outer.top - topOuter.top};
}
} // namespace

WindowDevice::WindowDevice(win::NativeWindow *window) : window_(window) {}

WindowDevice::~WindowDevice() { DropContext(); }

void WindowDevice::DropContext() {
    if (dc_ && window_) {
        // Needs the old context still set and alive, so it comes before the context is destroyed
        // or returned. A memory context belongs to memoryDC_; a window context goes back to its
        // window.
        ReleaseObjects();
        if (memory_)
            memoryDC_.reset();
        else
            window_->ReleaseDC(dc_);
    }
    SetDC(nullptr);
    memory_ = false;
}

void WindowDevice::Close() {
    // Must run before window_ is cleared, since a window context is returned through it.
    DropContext();
    clip_.reset();
    window_ = nullptr;
    mode_ = 0;
}

void WindowDevice::Rebuild(win::NativeWindow *window) {
    DropContext();
    window_ = window ? window : win::Desktop();
    if (!window_)
        return;
    gdi::DeviceContext *windowDC = window_->AcquireDC();
    if (!windowDC)
        return;
    SetDC(windowDC);
    const DrawingArea *area = CurrentArea();
    if (area && area->buffered && area->bitmap) {
        // The memory context takes its fonts from the window context, which is therefore released
        // only afterwards.
        memoryDC_ = std::make_unique<gdi::ImageDC>(*area->bitmap, windowDC->Fonts());
        window_->ReleaseDC(windowDC);
        SetDC(memoryDC_.get());
        memory_ = true;
    }
    RestoreSettings();
}

void WindowDevice::RestoreSettings() {
    // Relies on a context being set: dc_ is used below without a test, and Rebuild returns early
    // when it gets none.
    SelectPenAndBrush();
    GdiDevice::SelectFont(fontRequest_);
    // Sent straight to the context, because SetBackground would see an unchanged colour and
    // return, leaving the new context with its own.
    dc_->SetBkColor(background_);
    dc_->SetTextColor(color_);
    const std::optional<DeviceRect> clip = clip_;
    SetClipRect(clip ? &*clip : nullptr);
    SetTextAlign(vertical_, horizontal_);
    SetMode(mode_);
    // point_ already has the offset subtracted, so it bypasses the device's MoveTo, which would
    // subtract it again.
    dc_->MoveTo({point_.x, point_.y});
}

void WindowDevice::SetWindow(win::NativeWindow *window) {
    const DevicePoint offset = OffsetInTopWindow(window);
    // Keeps the current point at the same place in device coordinates. Device x 100 under offset
    // 10 is stored as 90; with a new offset of 30 it becomes 90 + 10 - 30 = 70. This precedes
    // Rebuild, which moves the new context to point_.
    point_.x += offset_.x - offset.x;
    point_.y += offset_.y - offset.y;
    offset_ = offset;
    if (window != window_)
        Rebuild(window);
}

bool WindowDevice::SetBuffered(bool on) {
    // Another buffered area on the same window brings its own bitmap.
    const DrawingArea *area = CurrentArea();
    const bool otherBitmap = memory_ && area && area->bitmap != &memoryDC_->Target();
    if (on != memory_ || otherBitmap)
        Rebuild(window_);
    return true;
}

bool WindowDevice::CopyToScreen(const DeviceRect *rect) {
    // Without a memory context there is nothing to copy, as drawing goes directly to the window.
    if (!memory_ || !dc_)
        return false;
    gdi::DeviceContext *windowDC = window_->AcquireDC();
    if (!windowDC)
        return false;
    const gdi::Bitmap &bitmap = memoryDC_->Target();
    if (rect) {
        // Bitmap and window share the same offset coordinates, so one corner serves as both source
        // and target. Edges are inclusive: left 10 to right 19 copies 10 columns.
        const gdi::Point corner = ToDC({rect->left, rect->top});
        windowDC->BitBlt(corner, rect->right - rect->left + 1, rect->bottom - rect->top + 1, bitmap, corner);
    } else {
        const gdi::Rect outer = window_->OuterRect();
        windowDC->BitBlt({0, 0}, outer.right - outer.left + 1, outer.bottom - outer.top + 1, bitmap, {0, 0});
    }
    return window_->ReleaseDC(windowDC);
}

int WindowDevice::ParseKeywords(Command &command, Console &console, int *position) {
    console.WriteWarningLine(ModeIgnoredText.Text());
    // Skips the rest of the command, so the ignored keywords are not parsed as something else.
    // With a position given, the command's own position stays untouched.
    if (position)
        *position = command.TokenCount();
    else
        command.SetPosition(command.TokenCount());
    return ReadOk;
}

String WindowDevice::Name() { return String("Windows"); }

String WindowDevice::Keyword() { return String(""); }

void WindowDevice::List(Console &console) { console << DriverNameText.Text() << '\n'; }

String WindowDevice::FileFilter() { return String(""); }

void WindowDevice::SetBackground(std::uint32_t deviceColor) {
    // Skipping an equal colour is sound only because RestoreSettings sends background_ to every
    // new context.
    if (deviceColor == background_)
        return;
    background_ = deviceColor;
    GdiDevice::SetBackground(deviceColor);
}

FontMetrics WindowDevice::SelectFont(const FontSpec &request) {
    // Remembered as a request so that Rebuild can select the font again in the next context.
    fontRequest_ = request;
    return GdiDevice::SelectFont(request);
}

bool WindowDevice::SetMode(std::int32_t mode) {
    mode_ = mode;
    return GdiDevice::SetMode(mode);
}

void WindowDevice::SetViewport(const DeviceRect *) {}

void WindowDevice::SelectColorTable(std::int32_t) {}

std::int32_t WindowDevice::NewColorTable() { return 0; }

void WindowDevice::FreeColorTable(std::int32_t) {}

DeviceSize WindowDevice::DrawingAreaSize() {
    // The size is that of the desktop, not of the current window. Edges are inclusive, so 0 to
    // 1919 gives 1920.
    const win::NativeWindow *desktop = win::Desktop();
    const gdi::Rect outer = desktop ? desktop->OuterRect() : gdi::Rect{};
    return {outer.right - outer.left + 1, outer.bottom - outer.top + 1};
}

bool WindowDevice::IsRaster() { return true; }

bool WindowDevice::IsColor() {
    if (!dc_)
        return true;
    const std::int32_t colors = dc_->GetCaps().numColors;
    // GDI reports -1 for devices with more than 8 bits per pixel, so a negative count means
    // colour; 2 or fewer is monochrome.
    return colors < 0 || colors > 2;
}

bool WindowDevice::IsWindow() { return true; }

bool WindowDevice::IsInteractive() { return true; }

void WindowDevice::ClearBackground() {
    if (dc_ && window_)
        dc_->FillRect(window_->ClientRect(), {false, background_});
}
