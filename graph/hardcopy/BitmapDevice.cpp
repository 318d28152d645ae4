/*
 * Draws pictures into an in-memory bitmap and writes them out as BMP, PCX or JPEG files, as pages
 * of a DCX file or as frames of an AVI video. Open makes the bitmap and a device context for it,
 * drawing goes through that context, and Close saves the result and releases both; a null context
 * means no picture is open. The type must stay the same between Open and Close, because it decides
 * how the bitmap is saved and freed. Video frames also need AviOpen before the first picture and
 * AviClose after the last.
 */
#include "graph/hardcopy/BitmapDevice.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/OpenOutputWithPrompt.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"

#include <algorithm>
#include <utility>

namespace {

const char *const DeviceCategory = "Library Device Command";

const Keyword KwBitmap("bitmap", DeviceCategory);
const Keyword KwBmp("bmp", DeviceCategory);
const Keyword KwJpg("jpg", DeviceCategory);
const Keyword KwPcx("pcx", DeviceCategory);
const Keyword KwDcx("dcx", DeviceCategory);
const Keyword KwAvi("avi", DeviceCategory);
const Keyword KwSize("size", DeviceCategory);
const Keyword KwType("type", DeviceCategory);
const Keyword KwQuality("quality", DeviceCategory);
const Keyword KwDepth("depth", DeviceCategory);

// Both enums number the entries of a keyword list from 1, so Word must follow the order of words
// in ParseKeywords and SubWord that of SubKeywords.
enum Word { SizeWord = 1, TypeWord, QualityWord, DepthWord };
enum SubWord { BmpSubWord = 1, JpgSubWord, PcxSubWord, DcxSubWord, AviSubWord };

struct TypeTexts {
    GeneralMessage name;
    GeneralMessage filter;
};

// The type indexes the table without a range check, so the rows must stay in the order of the type
// constants. StemFileName takes the default extension from the part of the filter after the comma.
const TypeTexts &Texts(std::int32_t type) {
    static const TypeTexts texts[] = {
        {GeneralMessage("Windows BMP bitmap"), GeneralMessage("Windows BMP,*.bmp")},
        {GeneralMessage("PCX bitmap"), GeneralMessage("PCX,*.pcx")},
        {GeneralMessage("JPEG bitmap"), GeneralMessage("JPG file,*.jpg")},
        {GeneralMessage("DCX bitmap"), GeneralMessage("DCX,*.dcx")},
        {GeneralMessage("AVI bitmap"), GeneralMessage("AVI,*.avi")},
    };
    return texts[type];
}

const GeneralMessage ResolutionLabel("  Resultion : ");
const GeneralMessage DepthLabel("Color Depth : ");
const GeneralMessage BitsText(" bits per pixel");
const GeneralMessage TypeLabel("       Type : ");
const GeneralMessage QualityLabel("    Quality : ");
const GeneralMessage CreatingNotice("Creating %1 on file %2");
const GeneralMessage OpeningNotice("Opening file %1");
const GeneralMessage AviNotOpen("AVI file is not open");
const GeneralMessage AviBitmapFailed("Could not create AVI bitmap");
const GeneralMessage LeadErrorCode("LEADTools error code ");
const GeneralMessage LeadContextFailed("LEADTools error creating bitmap device context");
const GeneralMessage LeadDeleteFailed("LEADTools error deleting device context");
const GeneralMessage LeadFileFailed("LEADTools error creating file (%1)");
const GeneralMessage DcxBitmapFailed("LEADTools error creating bitmap.");
const GeneralMessage DcxContextFailed("LEADTools error creating DCX bitmap device context");
const GeneralMessage DcxFileFailed("LEADTools error creating file %1");

constexpr int MemoryKind = 1;
constexpr int BitOrder = 1;
constexpr int DcxBits = 24;
constexpr std::int32_t FrameTime = 100;
// A page count above this is taken as a damaged file.
constexpr std::int32_t MaxDcxCount = 5000;

// Only SaveFile asks, so DCX and AVI do not reach the BMP fallback.
int SaveFormat(std::int32_t type) {
    if (type == BitmapDevice::Pcx)
        return media::Imaging::FormatPcx;
    return type == BitmapDevice::Jpeg ? media::Imaging::FormatJpeg : media::Imaging::FormatBmp;
}

} // namespace

BitmapDevice::BitmapDevice(const File &hardcopyOutput, media::Imaging &imaging)
    : hardcopyOutput_(hardcopyOutput), imaging_(imaging) {}

// Videos still open are finished, so that they stay readable.
BitmapDevice::~BitmapDevice() {
    // The loop variable is a reference to the pointer itself, so that the exchange empties the
    // slot as its writer is closed.
    for (media::AviWriter *&video : videos_)
        media::AviWriter::Close(std::exchange(video, nullptr));
}

// Settings

int BitmapDevice::ParseKeywords(Command &command, Console &, int *position) {
    static const Message *const words[] = {&KwSize, &KwType, &KwQuality, &KwDepth, nullptr};
    static const Message *const types[] = {&KwPcx, &KwBmp, &KwJpg, &KwDcx, &KwAvi, nullptr};
    // Runs parallel to types, and the choice counts from 1: "bmp" is choice 2, so typeOf[1] gives
    // Bmp. Change the two lists together.
    static const std::int32_t typeOf[] = {Pcx, Bmp, Jpeg, Dcx, Avi};
    while (position ? command.HasMore(*position) : command.HasMore()) {
        switch (command.ChooseFromList(words, position)) {
        case SizeWord: {
            const std::int32_t width = command.Int(position);
            const std::int32_t height = command.Int(position);
            width_ = width < 0 ? 1 : width;
            height_ = height < 0 ? 1 : height;
            break;
        }
        case TypeWord:
            type_ = typeOf[command.ChooseFromList(types, position) - 1];
            break;
        case QualityWord:
            SetQuality(command.Int(position));
            break;
        default: {
            const std::int32_t d = command.Int(position);
            // Limited to 1 to 24 before narrowing; 300 gives 24, where a bare cast to 8 bits would
            // give 44.
            depth_ = std::uint8_t(d <= 0 ? 1 : std::min(d, 24));
            break;
        }
        }
    }
    return ReadOk;
}

void BitmapDevice::SetSize(std::int32_t width, std::int32_t height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// Clamped before narrowing, so 300 becomes 255 and does not wrap to 44.
void BitmapDevice::SetQuality(std::int32_t quality) { quality_ = std::uint8_t(std::clamp(quality, 2, 255)); }

String BitmapDevice::Name() { return String(Texts(type_).name); }

String BitmapDevice::Keyword() { return String(KwBitmap); }

const Message *const *BitmapDevice::SubKeywords() {
    static const Message *const words[] = {&KwBmp, &KwJpg, &KwPcx, &KwDcx, &KwAvi, nullptr};
    return words;
}

// The index counts from 1 in the order of SubKeywords; "bmp" and any unknown index give Bmp.
void BitmapDevice::SelectSubKeyword(int index) {
    switch (index) {
    case JpgSubWord:
        type_ = Jpeg;
        break;
    case PcxSubWord:
        type_ = Pcx;
        break;
    case DcxSubWord:
        type_ = Dcx;
        break;
    case AviSubWord:
        type_ = Avi;
        break;
    default:
        type_ = Bmp;
        break;
    }
}

String BitmapDevice::FileFilter() { return String(Texts(type_).filter); }

void BitmapDevice::List(Console &console) {
    console << String(ResolutionLabel) << width_ << " X " << height_ << '\n';
    console << String(DepthLabel) << int(depth_) << String(BitsText) << '\n';
    console << String(TypeLabel) << Name() << '\n';
    if (type_ == Jpeg)
        console << String(QualityLabel) << int(quality_) << '\n';
}

// The hardcopy output file's name, else the program's own name for the device's files.
String BitmapDevice::DefaultFileName() {
    return hardcopyOutput_.Name().IsEmpty() ? StemFileName() : hardcopyOutput_.Name();
}

// The program's stem with the extension of the file filter.
String BitmapDevice::StemFileName() {
    String pattern = FileFilter();
    // From "JPG file,*.jpg" this keeps "*.jpg"; the last line then drops the star and appends
    // ".jpg" to the stem.
    pattern = pattern.Substr(pattern.Find(',') + 1, pattern.Length());
    const int alternative = pattern.Find(';');
    // Of several patterns separated by semicolons only the first gives the extension.
    if (alternative >= 0)
        pattern = pattern.Substr(0, alternative);
    return String(ProgramStem()) + pattern.Substr(1, pattern.Length());
}

// Drawing state

bool BitmapDevice::SetBuffered(bool) { return false; }

bool BitmapDevice::CopyToScreen(const DeviceRect *) { return false; }

void BitmapDevice::SetBackground(std::uint32_t deviceColor) {
    // Kept here as well as in the base class because ClearBackground fills the bitmap with it.
    background_ = deviceColor;
    GdiDevice::SetBackground(deviceColor);
}

void BitmapDevice::SetViewport(const DeviceRect *) {}

void BitmapDevice::SelectColorTable(std::int32_t) {}

std::int32_t BitmapDevice::NewColorTable() { return 0; }

void BitmapDevice::FreeColorTable(std::int32_t) {}

DeviceSize BitmapDevice::DrawingAreaSize() { return {width_, height_}; }

bool BitmapDevice::IsRaster() { return true; }

bool BitmapDevice::IsColor() { return true; }

bool BitmapDevice::IsWindow() { return false; }

bool BitmapDevice::IsInteractive() { return false; }

void BitmapDevice::ClearBackground() {
    if (dc_)
        dc_->FillRect({0, 0, width_, height_}, {false, background_});
}

void BitmapDevice::SetWindow(win::NativeWindow *) {}

const gdi::Bitmap *BitmapDevice::Pixels() const {
    if (!dc_)
        return nullptr;
    // Video frames live in a bitmap of the device's own, the other types in the imaging library's.
    return type_ == Avi ? videoBitmap_.get() : bitmap_.pixels.get();
}

// Pictures

// The context maps the drawing area one to one: window and viewport extents are both one less
// than the size. Pen and brush are solid in the current colour.
void BitmapDevice::PrepareDC(gdi::DeviceContext *dc) {
    // The context is set before anything is selected into it. The pen and brush it had are
    // remembered in oldPen_ and oldBrush_.
    SetDC(dc);
    oldPen_ = dc->SelectPen({false, 1, color_});
    oldBrush_ = dc->SelectBrush({false, color_});
    Fonts().Reset();
}

void BitmapDevice::Open(Console &console, bool interactive) {
    if (type_ == Avi)
        OpenVideoPicture();
    else
        OpenFilePicture(console, interactive);
}

void BitmapDevice::OpenVideoPicture() {
    // Slots are numbered from 1 so that 0 can mean no video; the arrays are indexed with one less.
    const int slot = VideoFor(hardcopyOutput_.Name());
    if (!slot)
        throw TVRExcept(AviNotOpen.Text());
    // The name comes from the slot, as the video may be the latest one, opened under a name other
    // than the current hardcopy name.
    file_.SetName(videoNames_[slot - 1]);
    MakeBitmapDC();
    // Set only after the bitmap exists, so a throw from MakeBitmapDC leaves the former value.
    // SaveVideoFrame uses it to find the writer.
    currentVideo_ = slot;
}

void BitmapDevice::OpenFilePicture(Console &console, bool interactive) {
    file_.SetName(DefaultFileName());
    file_.SetMode(File::ModeWrite | File::ModeBinary);
    if (interactive) {
        OpenOutputWithPrompt(file_, &console, true);
        // The prompt only settles the file; it is closed at once because the imaging library
        // writes by file name when the picture is closed.
        file_.Close();
    }
    // A DCX picture is one more page of a file that may already exist, so the page number is
    // worked out only in SaveDcxPage.
    if (type_ == Dcx) {
        MakeBitmapDC();
        return;
    }
    const int answer =
        imaging_.CreateBitmap(bitmap_, MemoryKind, width_, height_, depth_, BitOrder, nullptr, 0);
    if (answer != media::Imaging::Success)
        throw TVRExcept(String(LeadErrorCode) + IntToString(answer));
    gdi::DeviceContext *dc = imaging_.CreateLeadDC(bitmap_);
    if (!dc) {
        // Freed here because Close does nothing without a context and so would never release this
        // bitmap.
        imaging_.FreeBitmap(bitmap_);
        throw TVRExcept(LeadContextFailed.Text());
    }
    PrepareDC(dc);
    console.WriteNoticeLine(
        FormatMessageArgs(CreatingNotice.Text(), Name().Text(), file_.Name().Text()).Text());
}

void BitmapDevice::MakeBitmapDC() {
    if (type_ == Dcx) {
        if (imaging_.CreateBitmap(bitmap_, MemoryKind, width_, height_, depth_, BitOrder, nullptr, 0) !=
            media::Imaging::Success)
            throw TVRExcept(DcxBitmapFailed.Text());
        gdi::DeviceContext *dc = imaging_.CreateLeadDC(bitmap_);
        if (!dc) {
            imaging_.FreeBitmap(bitmap_);
            throw TVRExcept(DcxContextFailed.Text());
        }
        PrepareDC(dc);
        return;
    }
    // Checked before the allocation, so that a side of zero or beyond the limit never reaches the
    // bitmap's constructor.
    if (width_ < 1 || height_ < 1 || width_ > media::Imaging::MaxSide || height_ > media::Imaging::MaxSide)
        throw TVRExcept(AviBitmapFailed.Text());
    auto bitmap = std::make_unique<gdi::Bitmap>(width_, height_);
    // A bitmap without a first row got no pixel memory, which is reported like a bad size. The new
    // bitmap is still local here, so the throw frees it.
    if (!bitmap->Row(0))
        throw TVRExcept(AviBitmapFailed.Text());
    videoBitmap_ = std::move(bitmap);
    // The context draws into the bitmap that videoBitmap_ owns, so the bitmap must live at least
    // as long as the context.
    PrepareDC(new gdi::ImageDC(*videoBitmap_, gdi::ProgramFonts()));
}

// Each branch leaves dc_ null, even when it throws, so a second Close does nothing.
void BitmapDevice::Close() {
    if (!dc_)
        return;
    if (type_ == Dcx)
        SaveDcxPage();
    else if (type_ == Avi)
        SaveVideoFrame();
    else
        SaveFile();
}

void BitmapDevice::ReleaseBitmapDC() {
    // Must come before dc_ is emptied, since the drawing objects are still selected into that
    // context.
    ReleaseObjects();
    gdi::DeviceContext *dc = std::exchange(dc_, nullptr);
    // Only DCX and AVI pictures come here. A context from CreateLeadDC goes back to the library,
    // while the video's was made with new and is deleted, before the bitmap it draws on.
    if (type_ == Dcx) {
        imaging_.FreeBitmap(bitmap_);
        imaging_.DeleteLeadDC(dc);
        return;
    }
    delete dc;
    videoBitmap_.reset();
}

// The page after the last one of the file; a file the library cannot read gets its first page.
void BitmapDevice::SaveDcxPage() {
    media::ImageFileInfo info;
    const std::int32_t count = imaging_.FileInfo(file_.Name().Text(), info, 1) == media::Imaging::Success &&
                                       info.pageCount <= MaxDcxCount
                                   ? info.pageCount
                                   : 0;
    // A file with 3 pages gets page 4; a missing or unreadable one counts as 0 pages and gets page
    // 1.
    const std::int32_t page = count + 1;
    int answer = media::Imaging::Success;
    // Past the last allowed page nothing is written, and answer stays Success, so no error is
    // raised.
    if (page <= MaxDcxPage) {
        media::FileOptions options;
        // The current options are fetched first so that only the page number changes.
        imaging_.GetExtFileOption(options);
        options.pageNumber = page;
        imaging_.SetExtFileOption(options);
        answer =
            imaging_.SaveBitmap(file_.Name().Text(), bitmap_, media::Imaging::FormatPcx, DcxBits, quality_);
    }
    // Released before the answer is tested, so a failed save still leaves the device without an
    // open picture.
    ReleaseBitmapDC();
    if (answer != media::Imaging::Success)
        throw TVRExcept(FormatMessageArgs(DcxFileFailed.Text(), file_.Name().Text()));
}

// A frame the writer refuses is dropped: the video stays short.
void BitmapDevice::SaveVideoFrame() {
    // The writer is tested again because AviClose may have ended the video while this picture was
    // open.
    if (currentVideo_ > 0 && videos_[currentVideo_ - 1] && videoBitmap_)
        media::AviWriter::AddFrame(videos_[currentVideo_ - 1], videoBitmap_.get());
    ReleaseBitmapDC();
}

// The bitmap is freed whatever happens, so that the next picture starts clean.
void BitmapDevice::SaveFile() {
    ReleaseObjects();
    // The exchange empties dc_ before the result is known, so the device counts as closed even if
    // the deletion fails. An answer of 0 means failure here, unlike the Success code of the other
    // calls.
    if (imaging_.DeleteLeadDC(std::exchange(dc_, nullptr)) == 0) {
        imaging_.FreeBitmap(bitmap_);
        throw TVRExcept(LeadDeleteFailed.Text());
    }
    media::FileOptions options;
    imaging_.GetExtFileOption(options);
    // Page numbers set by SaveDcxPage stay in the library's options, so a single-picture file has
    // to put the number back to 0.
    options.pageNumber = 0;
    imaging_.SetExtFileOption(options);
    const int answer = imaging_.SaveBitmap(file_.Name().Text(), bitmap_, SaveFormat(type_), 0, quality_);
    imaging_.FreeBitmap(bitmap_);
    if (answer != media::Imaging::Success)
        throw TVRExcept(FormatMessageArgs(LeadFileFailed.Text(), IntToString(answer).Text()));
}

// Videos

// The video named; a name the program gave (none, or its own name for the device's files) means the
// video opened last, until it closes, whatever name it was opened with.
int BitmapDevice::VideoFor(const String &name) {
    const int slot = VideoSlot(name);
    if (slot && videos_[slot - 1])
        return slot;
    return name.IsEmpty() || name.Compare(StemFileName()) == 0 ? latestVideo_ : 0;
}

int BitmapDevice::VideoSlot(const String &name) const {
    // Closed slots have an empty name, so an empty name would match one of them; it is refused
    // before the search.
    if (name.IsEmpty())
        return 0;
    for (int i = 0; i < VideoSlots; ++i)
        if (videoNames_[i].Compare(name) == 0)
            return i + 1;
    return 0;
}

// After ten videos the slots are used again from the first; a video still open in the slot is
// finished first, so that it stays readable.
void BitmapDevice::AviOpen() {
    if (type_ != Avi)
        return;
    // Uses the same default name as ordinary pictures, which is how VideoFor later recognises a
    // name the program gave.
    file_.SetName(DefaultFileName());
    file_.SetMode(File::ModeWrite | File::ModeBinary);
    if (nextVideo_ >= VideoSlots) {
        nextVideo_ = 0;
        currentVideo_ = 0;
    }
    media::AviWriter::Close(std::exchange(videos_[nextVideo_], nullptr));
    videos_[nextVideo_] = media::AviWriter::Open(file_.Name().Text(), FrameTime, nullptr);
    videoNames_[nextVideo_] = file_.Name();
    ++nextVideo_;
    // Taken after the increment, which turns the index into a slot number: filling entry 0 leaves
    // nextVideo_ and latestVideo_ both at 1.
    latestVideo_ = nextVideo_;
    ++currentVideo_;
    if (Console *console = Console::Instance())
        console->WriteNoticeLine(FormatMessageArgs(OpeningNotice.Text(), file_.Name().Text()).Text());
}

void BitmapDevice::AviClose() {
    if (type_ != Avi)
        return;
    const int slot = VideoFor(hardcopyOutput_.Name());
    if (!slot)
        return;
    media::AviWriter::Close(std::exchange(videos_[slot - 1], nullptr));
    // Clearing the name keeps a later picture from finding the closed slot. The slot itself is not
    // reused until nextVideo_ comes round to it again.
    videoNames_[slot - 1] = String();
    // With no latest video, a picture under a name the program gave is refused until AviOpen runs
    // again; closing an older video leaves the latest one in place.
    if (slot == latestVideo_)
        latestVideo_ = 0;
}
