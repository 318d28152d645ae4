/*
 * Records a picture as an enhanced metafile in a temporary file and puts the recorded bytes on the
 * clipboard. Open makes the file and starts recording, drawing then goes through the metafile
 * context held in dc_, and Close ends the recording, reads and deletes the file and hands its
 * bytes over. StartRecording and FinishRecording know nothing of the clipboard, so a derived
 * device can record into a file of its own. The virtual size is passed on when recording starts,
 * so it has to be set before that.
 */
#include "graph/hardcopy/ClipboardDevice.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/win/Clipboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char *const DeviceCategory = "Library Device Command";
constexpr const char *DeviceModule = "graph/Devclip";

const Keyword KwClipboard("clipboard", DeviceCategory);
const Keyword KwSize("size", DeviceCategory);

const GeneralMessage DeviceName("Windows Clipboard");
const GeneralMessage NameLabel("        Name: ");
const GeneralMessage DriverText("Win32 Enhanced MetaFile Driver");
const GeneralMessage SizeLabel("Virtual Size: ");
const GeneralMessage SendingNotice("Sending Enhanced Metafile to Windows Clipboard");

// Passed to WinExcept as the line of the failure, so that the error tells which step failed.
enum FailureLine : std::int32_t {
    CreateLine = 40,
    CloseLine = 70,
    OpenClipboardLine = 73,
    EmptyClipboardLine = 77,
    SetDataLine = 81
};

// What a recording is called in the header.
const char *const Description = "Tavrin Code View";

// The recorded bytes; the file goes in any case.
std::vector<std::uint8_t> TakeFile(const std::string &name) {
    // A file that cannot be read gives an empty vector, which Close takes as a failure.
    std::ifstream in(name, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name.c_str());
    return bytes;
}

// Once the clipboard is open it is closed again before a failure is raised.
void HandOver(const std::vector<std::uint8_t> &metafile) {
    // Nothing has been opened when this fails, so it may throw without closing the clipboard.
    if (const std::int32_t error = win::Clipboard::Open())
        throw WinExcept(error, OpenClipboardLine, DeviceModule);
    // The error and its line change together, so the exception raised after closing names the step
    // that failed. The metafile is not offered when emptying failed.
    std::int32_t error = win::Clipboard::Empty();
    std::int32_t line = EmptyClipboardLine;
    if (!error) {
        error = win::Clipboard::SetEnhMetafile(metafile);
        line = SetDataLine;
    }
    win::Clipboard::Close();
    if (error)
        throw WinExcept(error, line, DeviceModule);
}

} // namespace

// The drawing objects are released and the context detached while the metafile still exists. A
// name left in temporary_ means that Close did not take the file, so it is deleted here.
ClipboardDevice::~ClipboardDevice() {
    ReleaseObjects();
    SetDC(nullptr);
    metafile_.reset();
    if (!temporary_.empty())
        std::remove(temporary_.c_str());
}

// Starts from the present size, so a command without the size keyword leaves it as it is. A null
// position means the command's own reading position.
int ClipboardDevice::ParseKeywords(Command &command, Console &, int *position) {
    static const Message *const words[] = {&KwSize, nullptr};
    int which = 0;
    std::int32_t width = width_;
    std::int32_t height = height_;
    if ((position ? command.HasMore(*position) : command.HasMore()) &&
        command.MatchKeywordList(words, &which, position) == ReadOk) {
        width = command.Int(position);
        height = command.Int(position);
    }
    SetVirtualSize(width, height);
    return ReadOk;
}

// Each side is raised on its own: 300 by 900 becomes 640 by 900.
void ClipboardDevice::SetVirtualSize(std::int32_t width, std::int32_t height) {
    width_ = std::max(width, MinWidth);
    height_ = std::max(height, MinHeight);
}

void ClipboardDevice::StartRecording(const std::string &fileName, std::int32_t failureLine) {
    auto metafile =
        std::make_unique<gdi::MetafileDC>(fileName, Description, width_, height_, gdi::ProgramFonts());
    // The member is set only once the context is valid, so a failed start leaves no half-made
    // recording for FinishRecording to find.
    if (!metafile->Valid())
        throw WinExcept(errno, failureLine, DeviceModule);
    metafile_ = std::move(metafile);
    // The mapping takes the highest coordinates, not the counts: a grid 1024 wide runs from 0 to
    // 1023.
    metafile_->SetIsotropicMapping(width_ - 1, height_ - 1);
    SetDC(metafile_.get());
    oldPen_ = dc_->SelectPen({false, 1, color_});
    oldBrush_ = dc_->SelectBrush({false, color_});
    Fonts().Reset();
}

bool ClipboardDevice::FinishRecording() {
    if (!metafile_)
        return false;
    // The objects must leave the context before it is finished and destroyed, or dc_ would point
    // at a dead one.
    ReleaseObjects();
    SetDC(nullptr);
    const bool written = metafile_->Finish();
    metafile_.reset();
    return written;
}

void ClipboardDevice::Open(Console &console, bool) {
    std::string name = (std::filesystem::temp_directory_path() / "grn-clipboard-XXXXXX").string();
    // mkstemp replaces the X's in place and creates the file, which reserves the name. The
    // descriptor is not needed, as the recording opens the file by name.
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        throw WinExcept(errno, CreateLine, DeviceModule);
    close(descriptor);
    // Stored before recording starts, so that the destructor removes the file if StartRecording
    // throws.
    temporary_ = name;
    StartRecording(temporary_, CreateLine);
    console.WriteNoticeLine(SendingNotice.Text());
}

void ClipboardDevice::Close() {
    if (!metafile_)
        return;
    const bool written = FinishRecording();
    // The name is cleared as it is passed on, so the destructor does not delete it again. The file
    // is taken even when writing failed, which removes it before the error is raised.
    const std::vector<std::uint8_t> bytes = TakeFile(std::exchange(temporary_, std::string()));
    if (!written || bytes.empty())
        throw WinExcept(errno, CloseLine, DeviceModule);
    HandOver(bytes);
}

bool ClipboardDevice::SetBuffered(bool) { return false; }

bool ClipboardDevice::CopyToScreen(const DeviceRect *) { return false; }

String ClipboardDevice::Name() { return String(DeviceName); }

String ClipboardDevice::Keyword() { return String(KwClipboard); }

void ClipboardDevice::List(Console &console) {
    console << String(NameLabel) << String(DriverText) << '\n';
    console << String(SizeLabel) << '(' << width_ << ',' << height_ << ")\n";
}

String ClipboardDevice::FileFilter() { return String(); }

void ClipboardDevice::SetBackground(std::uint32_t deviceColor) {
    background_ = deviceColor;
    GdiDevice::SetBackground(deviceColor);
}

bool ClipboardDevice::SetMode(std::int32_t) { return false; }

void ClipboardDevice::SetViewport(const DeviceRect *) {}

void ClipboardDevice::SelectColorTable(std::int32_t) {}

std::int32_t ClipboardDevice::NewColorTable() { return 0; }

void ClipboardDevice::FreeColorTable(std::int32_t) {}

DeviceSize ClipboardDevice::DrawingAreaSize() { return {width_ - 1, height_ - 1}; }

bool ClipboardDevice::IsRaster() { return false; }

bool ClipboardDevice::IsColor() { return true; }

bool ClipboardDevice::IsWindow() { return false; }

bool ClipboardDevice::IsInteractive() { return false; }

void ClipboardDevice::ClearBackground() {
    if (dc_)
        dc_->FillRect({0, 0, width_, height_}, {false, background_});
}

void ClipboardDevice::SetWindow(win::NativeWindow *) {}
