/*
 * Checks a bitmap device from its keywords to the bytes of the files it writes. Draw sends one
 * fixed picture through Open, drawing calls and Close, and keeps the pixels as drawn; the tests
 * then compare them with what ImageMagick, ffmpeg or a direct look at the file gives back. The
 * output file shared with the device names the target, so it has to be set before Open. Settings
 * made by keywords stay on the device, and later steps of a test build on earlier ones. A scripted
 * imaging library replaces the real one where the order of calls or a failure matters.
 */
#include "graph/hardcopy/BitmapDevice.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/media/DcxFile.h"
#include "tests/graph/hardcopy/DeviceTestKit.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The device takes colours with red in the low byte, while snapshots and PixelImage give 0xRRGGBB,
// so this red is read back as 0xFF0000.
constexpr std::uint32_t GdiRed = 0x0000FF;
constexpr std::uint32_t LightGray = 0xBFBFBF;

// Pixels go row by row from the top, so (x, y) is found at y * width + x. The overload for
// PixelImage keeps the same order, which lets the two results be compared directly.
std::vector<std::uint32_t> Snapshot(const gdi::Bitmap &bitmap) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.Pixel(x, y));
    return pixels;
}

std::vector<std::uint32_t> Snapshot(const PixelImage &image) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            pixels.push_back(image.At(x, y));
    return pixels;
}

// Copies the bytes in the host's own order, so the little-endian file fields come out right on a
// little-endian host. There is no bounds check: at + 4 must lie within the bytes.
std::uint32_t U32At(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// An imaging library that logs every call and answers as told.
class ScriptedImaging : public media::Imaging {
public:
    std::vector<std::string> log;
    // These answers are returned whatever the call really did, so a test can make one step fail
    // while the objects behind it stay usable.
    int createAnswer = Success;
    int deleteAnswer = Success;
    int saveAnswer = Success;

    int CreateBitmap(media::ImageBitmap &bitmap, int memoryKind, std::int32_t width, std::int32_t height,
                     int depth, int order, const void *palette, int perspective) override {
        log.push_back("CreateBitmap " + std::to_string(memoryKind) + " " + std::to_string(width) + " " +
                      std::to_string(height) + " " + std::to_string(depth) + " " + std::to_string(order) +
                      " " + (palette ? "palette" : "none") + " " + std::to_string(perspective));
        // The pixels are made even when createAnswer reports a failure; the device has to go by
        // the answer.
        bitmap.pixels = std::make_shared<gdi::Bitmap>(width, height);
        return createAnswer;
    }
    gdi::DeviceContext *CreateLeadDC(media::ImageBitmap &bitmap) override {
        log.push_back("CreateLeadDC");
        // The real library supplies the context, so drawing calls on a scripted device still have
        // something to work on.
        return Library().CreateLeadDC(bitmap);
    }
    int DeleteLeadDC(gdi::DeviceContext *dc) override {
        log.push_back("DeleteLeadDC");
        // The real context is released before the scripted answer is given, so a pretended failure
        // leaks nothing.
        Library().DeleteLeadDC(dc);
        return deleteAnswer;
    }
    int FreeBitmap(media::ImageBitmap &bitmap) override {
        log.push_back("FreeBitmap");
        bitmap.pixels.reset();
        return Success;
    }
    int GetExtFileOption(media::FileOptions &options) override {
        log.push_back("GetExtFileOption");
        // A page number other than 0 makes it visible that the device resets it: the log must
        // later show SetExtFileOption with page 0.
        options.pageNumber = 7;
        return Success;
    }
    int SetExtFileOption(const media::FileOptions &options) override {
        log.push_back("SetExtFileOption page " + std::to_string(options.pageNumber));
        return Success;
    }
    int SaveBitmap(const char *, media::ImageBitmap &, int format, int bits, int quality) override {
        log.push_back("SaveBitmap " + std::to_string(format) + " " + std::to_string(bits) + " " +
                      std::to_string(quality));
        return saveAnswer;
    }
    int FileInfo(const char *, media::ImageFileInfo &info, int) override {
        log.push_back("FileInfo");
        // 1024 is the number of pages at which a DCX file is full, so this answer drives the
        // device down the path that saves no page.
        info.pageCount = 1024;
        return Success;
    }
};

class BitmapDeviceTest : public DeviceTestKit {
protected:
    void Keywords(const char *line) { DeviceTestKit::Keywords(device, line); }

    // The picture every format test saves: a red disk on light grey.
    std::vector<std::uint32_t> Draw(const std::string &name, bool interactive = false) {
        SetOutput(dir / name);
        device.Open(console, interactive);
        device.SetBackground(LightGray);
        device.ClearBackground();
        device.SetColor(GdiRed);
        device.FillCircle({100, 50}, 10);
        // The snapshot has to come before Close, which frees the bitmap.
        std::vector<std::uint32_t> pixels = Snapshot(*device.Pixels());
        device.Close();
        return pixels;
    }

    // Converts a picture file to PPM with ImageMagick and reads it back.
    PixelImage Decoded(const std::string &name) {
        // The name may carry ImageMagick's page selector: "pages.dcx[2]" picks the third page, as
        // pages count from 0. Each call overwrites the same decoded.ppm.
        EXPECT_TRUE(RunShell("convert '" + dir / name + "' -depth 8 '" + dir / "decoded.ppm" + "'"));
        return ReadPpm(dir / "decoded.ppm");
    }

    // Turns a TVRExcept into the text of the last error, and gives "no error" when the action
    // returns normally. Exceptions of other types pass through and fail the test.
    std::string ErrorOf(const std::function<void()> &action) {
        try {
            action();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "no error";
    }

    // The output file belongs to the base class, so it is constructed before this device and
    // outlives it.
    BitmapDevice device{output, media::Imaging::Library()};
};

} // namespace

TEST_F(BitmapDeviceTest, KeywordsKeepTheirLimits) {
    // Quality is held to 2..255 and depth to 1..24, so 1 becomes 2 and 32 becomes 24. A negative
    // width becomes 1, yet 0 is kept and only raises an error when a picture is opened. Values a
    // line leaves out show the defaults: 1024 by 768, 24 bits, quality 50.
    const struct {
        const char *line;
        std::int32_t width, height, depth, quality;
    } cases[] = {
        {"quality 1", 1024, 768, 24, 2},   {"quality 1000", 1024, 768, 24, 255},
        {"quality 80", 1024, 768, 24, 80}, {"depth 0", 1024, 768, 1, 50},
        {"depth 32", 1024, 768, 24, 50},   {"depth 8", 1024, 768, 8, 50},
        {"size -5 7", 1, 7, 24, 50},       {"size 0 300", 0, 300, 24, 50},
    };
    for (const auto &c : cases) {
        // A new device for each row keeps one row's setting from showing up in the next, which
        // expects defaults.
        BitmapDevice fresh(output, media::Imaging::Library());
        DeviceTestKit::Keywords(fresh, c.line);
        EXPECT_EQ(fresh.Width(), c.width) << c.line;
        EXPECT_EQ(fresh.Height(), c.height) << c.line;
        EXPECT_EQ(fresh.Depth(), c.depth) << c.line;
        EXPECT_EQ(fresh.Quality(), c.quality) << c.line;
    }
    // The number in the message counts from the keyword itself: 0 is the keyword and 1 its first
    // value. "size 5" therefore lacks parameter 2.
    EXPECT_EQ(ErrorOf([&] { Keywords("type gif"); }), "Unrecognized parameter 1 (gif)");
    EXPECT_EQ(ErrorOf([&] { Keywords("size 5"); }), "Missing parameter 2");
    EXPECT_EQ(ErrorOf([&] { Keywords("colour"); }), "Unrecognized parameter 0 (colour)");
}

TEST_F(BitmapDeviceTest, TypesComeFromSubKeywordsAndTheTypeKeyword) {
    // Index 1 is the first word of the list, and index 0 also selects BMP. Since JPEG is chosen
    // just before the last row, that row shows that 0 sets a type and doesn't keep the previous
    // one.
    const struct {
        int index;
        const char *name;
        const char *filter;
    } selections[] = {
        {2, "JPEG bitmap", "JPG file,*.jpg"},
        {3, "PCX bitmap", "PCX,*.pcx"},
        {4, "DCX bitmap", "DCX,*.dcx"},
        {5, "AVI bitmap", "AVI,*.avi"},
        {1, "Windows BMP bitmap", "Windows BMP,*.bmp"},
        {2, "JPEG bitmap", "JPG file,*.jpg"},
        {0, "Windows BMP bitmap", "Windows BMP,*.bmp"},
    };
    EXPECT_EQ(device.BitmapType(), BitmapDevice::Jpeg);
    for (const auto &s : selections) {
        device.SelectSubKeyword(s.index);
        EXPECT_EQ(std::string(device.Name().Text()), s.name);
        EXPECT_EQ(std::string(device.FileFilter().Text()), s.filter);
    }
    std::vector<std::string> words;
    // The list has no count; a null pointer ends it.
    for (const Message *const *word = device.SubKeywords(); *word; ++word)
        words.push_back((*word)->Text());
    EXPECT_EQ(words, (std::vector<std::string>{"bmp", "jpg", "pcx", "dcx", "avi"}));
    EXPECT_EQ(std::string(device.Keyword().Text()), "bitmap");

    // One letter is enough to name a type.
    const std::pair<const char *, std::int32_t> types[] = {
        {"type pcx", BitmapDevice::Pcx}, {"type b", BitmapDevice::Bmp}, {"type j", BitmapDevice::Jpeg},
        {"type d", BitmapDevice::Dcx},   {"type a", BitmapDevice::Avi},
    };
    for (const auto &[line, type] : types) {
        Keywords(line);
        EXPECT_EQ(device.BitmapType(), type) << line;
    }
}

TEST_F(BitmapDeviceTest, ListShowsTheSettingsAndTheQualityOfJpeg) {
    Keywords("size 640 480 depth 8 quality 90");
    EXPECT_EQ(ListLines(device),
              (std::vector<std::string>{"  Resultion : 640 X 480", "Color Depth : 8 bits per pixel",
                                        "       Type : JPEG bitmap", "    Quality : 90"}));
    device.SelectSubKeyword(0);
    // The quality line is listed for JPEG alone, so three lines remain once BMP is selected.
    EXPECT_EQ(ListLines(device).size(), 3u);
    EXPECT_EQ(device.DrawingAreaSize().width, 640);
    EXPECT_EQ(device.DrawingAreaSize().height, 480);
}

TEST_F(BitmapDeviceTest, BmpFileHoldsThePictureBottomUp) {
    Keywords("size 200 100 type bmp");
    const std::vector<std::uint32_t> drawn = Draw("pic.bmp");
    EXPECT_EQ(terminal.output, "--- Creating Windows BMP bitmap on file " + dir / "pic.bmp" + "\n");
    // Index 50 * 200 + 100 is the centre of the disk. Row 35 lies 15 pixels above it, outside the
    // radius of 10, and must still be background.
    EXPECT_EQ(drawn[50 * 200 + 100], 0xFF0000u);
    EXPECT_EQ(drawn[35 * 200 + 100], LightGray);
    const std::string bytes = dir.Read("pic.bmp");
    // A row takes 200 * 3 = 600 bytes, already a multiple of 4 and so without padding; 100 rows
    // and the 54 header bytes make 60054.
    ASSERT_EQ(bytes.size(), 60054u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bytes, 10), 54u);
    EXPECT_EQ(U32At(bytes, 18), 200u);
    EXPECT_EQ(U32At(bytes, 22), 100u);
    EXPECT_EQ(bytes[28], 24);
    // Rows are stored from the bottom up, so picture row 50 is file row 100 - 1 - 50 = 49. The
    // pixel starts at 54 + 49 * 600 + 300 = 29754.
    const std::size_t centre = 54 + (100 - 1 - 50) * 600 + 100 * 3;
    // The file stores blue, green, red. The explicit length is needed because the literal begins
    // with zero bytes.
    EXPECT_EQ(bytes.substr(centre, 3), std::string("\x00\x00\xFF", 3));
    ASSERT_TRUE(HasTool("convert"));
    const PixelImage image = Decoded("pic.bmp");
    EXPECT_EQ(Snapshot(image), drawn);
}

TEST_F(BitmapDeviceTest, PcxAndEightBitFilesDecodeToThePicture) {
    ASSERT_TRUE(HasTool("convert"));
    Keywords("size 200 100 type pcx");
    const std::vector<std::uint32_t> drawn = Draw("pic.pcx");
    EXPECT_EQ(Snapshot(Decoded("pic.pcx")), drawn);
    // A second, independent decoder guards against a file that only one program happens to accept.
    ASSERT_TRUE(
        RunShell("ffmpeg -v error -i '" + dir / "pic.pcx" + "' -pix_fmt rgb24 '" + dir / "ff.ppm" + "'"));
    EXPECT_EQ(Snapshot(ReadPpm(dir / "ff.ppm")), drawn);

    // Only the depth changes here; the size of 200 by 100 is still set from above.
    Keywords("depth 8");
    for (const char *name : {"pal.pcx", "pal.bmp"}) {
        // name[4] is the first letter of the extension: 'p' for pal.pcx, 'b' for pal.bmp.
        Keywords(name[4] == 'p' ? "type pcx" : "type bmp");
        Draw(name);
        const PixelImage image = Decoded(name);
        ASSERT_EQ(image.width, 200) << name;
        EXPECT_EQ(image.At(100, 50), 0xFF0000u) << name;
        EXPECT_EQ(image.At(0, 0), 0xC1C1C1u) << name; // the palette grey nearest to 191
    }
    Keywords("depth 1 type bmp");
    Draw("mono.bmp");
    const PixelImage mono = Decoded("mono.bmp");
    // With one bit per pixel the light grey background turns white and the red disk black.
    EXPECT_EQ(mono.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(mono.At(100, 50), 0u);
}

TEST_F(BitmapDeviceTest, JpegAtTheBestQualityIsCloseToThePicture) {
    ASSERT_TRUE(HasTool("convert"));
    Keywords("size 200 100 type jpg quality 2");
    Draw("pic.jpg");
    const PixelImage image = Decoded("pic.jpg");
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    const std::uint32_t centre = image.At(100, 50);
    // JPEG is lossy, so the centre is only held near pure red: at least 215 in red and at most 40
    // in green and blue.
    EXPECT_GE(centre >> 16, 215u);
    EXPECT_LE((centre >> 8) & 0xFF, 40u);
    EXPECT_LE(centre & 0xFF, 40u);
}

TEST_F(BitmapDeviceTest, DcxPagesAreAppendedUpToTheTableSize) {
    ASSERT_TRUE(HasTool("identify"));
    Keywords("size 200 100 type dcx");
    // Without the question about overwriting, drawing to an existing DCX file adds a page;
    // identify prints one line per page.
    for (int i = 0; i < 3; ++i)
        Draw("pages.dcx");
    EXPECT_TRUE(RunShell("test $(identify '" + dir / "pages.dcx" + "' | wc -l) -eq 3"));
    EXPECT_EQ(Snapshot(Decoded("pages.dcx[2]")), Draw("single.dcx"));

    // Asking before overwriting never offers to append a binary file.
    Draw("asked.dcx", true);
    Draw("asked.dcx", true);
    EXPECT_NE(terminal.output.find("Previous file has been erased"), std::string::npos);
    std::int32_t count = 0;
    EXPECT_EQ(media::DcxFile::PageCount((dir / "asked.dcx").c_str(), count), media::Imaging::Success);
    EXPECT_EQ(count, 1);

    // A file that doesn't start with a page table is replaced, not appended to, which leaves a
    // single page.
    dir.Write("other.dcx", "not a page table");
    Draw("other.dcx");
    EXPECT_EQ(media::DcxFile::PageCount((dir / "other.dcx").c_str(), count), media::Imaging::Success);
    EXPECT_EQ(count, 1);

    // Builds a header whose 1024 entries are all non-zero, so the table is full. Drawing must then
    // neither raise an error nor change a byte. HeaderSize has to be at least 4 + 4 * 1024 = 4100
    // for these copies to fit.
    std::string full(media::DcxFile::HeaderSize, '\0');
    const std::uint32_t magic = media::DcxFile::Magic;
    std::memcpy(full.data(), &magic, 4);
    for (std::uint32_t i = 0; i < 1024; ++i) {
        const std::uint32_t offset = media::DcxFile::HeaderSize;
        std::memcpy(full.data() + 4 + 4 * i, &offset, 4);
    }
    dir.Write("full.dcx", full);
    EXPECT_NO_THROW(Draw("full.dcx"));
    EXPECT_EQ(dir.Read("full.dcx"), full);
}

TEST_F(BitmapDeviceTest, VideosCollectAFrameAPicture) {
    ASSERT_TRUE(HasTool("ffprobe"));
    Keywords("size 200 100 type avi");
    SetOutput(dir / "v.avi");
    // The notice goes to the program's console: this test's, unless an earlier test of the binary
    // made the first console.
    Console &program = *Console::Instance();
    Terminal *const previous = program.SetTerminal(&terminal);
    device.AviOpen();
    // The flush must come before the old terminal is put back, or buffered text could miss the
    // terminal that is checked below. Restoring it matters because this terminal ends with the
    // fixture.
    program.flush();
    program.SetTerminal(previous);
    EXPECT_EQ(terminal.output, "--- Opening file " + dir / "v.avi" + "\n");
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 3; ++i)
        drawn = Draw("v.avi");
    // The video is closed before its file is examined, so that the frame count and index can be
    // checked in their final state.
    device.AviClose();
    const std::string probe = dir / "probe.txt";
    ASSERT_TRUE(RunShell("ffprobe -v error -count_frames -show_entries "
                         "stream=codec_name,width,height,nb_read_frames,r_frame_rate -of default=nw=1 '" +
                         dir / "v.avi" + "' > '" + probe + "'"));
    EXPECT_EQ(dir.Read("probe.txt"),
              "codec_name=rawvideo\nwidth=200\nheight=100\nr_frame_rate=10/1\nnb_read_frames=3\n");
    const std::string bytes = dir.Read("v.avi");
    // Eight bytes past "avih", after the tag and the chunk size, is the time per frame: 100000
    // microseconds, or 10 frames a second. The size of idx1 shows three entries of 16 bytes.
    EXPECT_EQ(U32At(bytes, bytes.find("avih") + 8), 100000u);
    EXPECT_EQ(U32At(bytes, bytes.find("idx1") + 4), 3u * 16);
    ASSERT_TRUE(RunShell("ffmpeg -v error -i '" + dir / "v.avi" + "' '" + dir / "frame%d.ppm" + "'"));
    EXPECT_EQ(Snapshot(ReadPpm(dir / "frame3.ppm")), drawn);

    // Drawing doesn't open a video by itself: a closed name and one that was never opened are
    // refused alike.
    EXPECT_EQ(ErrorOf([&] { Draw("v.avi"); }), "AVI file is not open");
    EXPECT_EQ(ErrorOf([&] { Draw("never.avi"); }), "AVI file is not open");
}

TEST_F(BitmapDeviceTest, TheEleventhVideoReusesTheFirstSlotAndFinishesItsVideo) {
    ASSERT_TRUE(HasTool("ffprobe"));
    Keywords("size 64 32 type avi");
    for (int i = 1; i <= 11; ++i) {
        SetOutput(dir / ("v" + std::to_string(i) + ".avi"));
        device.AviOpen();
        // Only the first video gets a frame before the others are opened. It is never closed
        // explicitly, so the one frame counted at the end shows that the eleventh AviOpen finished
        // its file.
        if (i == 1)
            Draw("v1.avi");
    }
    Draw("v11.avi");
    EXPECT_EQ(ErrorOf([&] { Draw("v1.avi"); }), "AVI file is not open");
    EXPECT_TRUE(
        RunShell("test $(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '" +
                 dir / "v1.avi" + "') -eq 1"));
}

TEST_F(BitmapDeviceTest, BadSizesAndFilesRaiseBeforeAnythingIsSaved) {
    const std::pair<const char *, const char *> cases[] = {
        {"type bmp size 0 100", "LEADTools error code -2"},
        {"type jpg size 40000 10", "LEADTools error code -2"},
        {"type dcx size 100 0", "LEADTools error creating bitmap."},
    };
    for (const auto &[line, error] : cases) {
        Keywords(line);
        EXPECT_EQ(ErrorOf([&] { Draw("bad.bmp"); }), error) << line;
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.bmp")) << line;
        // A failed Open must leave no bitmap behind, so that the next row starts afresh.
        EXPECT_EQ(device.Pixels(), nullptr);
    }
    Keywords("type avi size 0 10");
    SetOutput(dir / "bad.avi");
    // Opening the video accepts the zero width; the error comes only when a picture is started.
    device.AviOpen();
    EXPECT_EQ(ErrorOf([&] { Draw("bad.avi"); }), "Could not create AVI bitmap");

    Keywords("type pcx size 20 10");
    EXPECT_EQ(ErrorOf([&] { Draw("missing/x.pcx"); }), "LEADTools error creating file (-10)");
    EXPECT_EQ(device.Pixels(), nullptr);
    Keywords("type dcx");
    EXPECT_EQ(ErrorOf([&] { Draw("missing/x.dcx"); }),
              "LEADTools error creating file " + dir / "missing/x.dcx");
}

TEST_F(BitmapDeviceTest, EmptyOutputNameUsesTheProgramStem) {
    const std::filesystem::path was = std::filesystem::current_path();
    // The default name is relative, so the file lands in the working directory. The old directory
    // is put back before the check so that later tests don't run in the scratch folder.
    std::filesystem::current_path(dir.Path());
    Keywords("size 20 10 type pcx");
    output.SetName(String());
    device.Open(console, false);
    device.Close();
    std::filesystem::current_path(was);
    EXPECT_TRUE(std::filesystem::exists(dir / "grn3d.pcx"));
}

TEST_F(BitmapDeviceTest, PicturesCallTheImagingLibraryInItsOrder) {
    ScriptedImaging imaging;
    BitmapDevice scripted(output, imaging);
    DeviceTestKit::Keywords(scripted, "size 30 20 depth 8 quality 60 type pcx");
    SetOutput(dir / "s.pcx");
    scripted.Open(console, false);
    scripted.Close();
    // The context goes before the bitmap is saved, and the bitmap is freed last. The file options
    // are read first and written back with only the page changed, here from 7 to 0.
    EXPECT_EQ(imaging.log,
              (std::vector<std::string>{"CreateBitmap 1 30 20 8 1 none 0", "CreateLeadDC", "DeleteLeadDC",
                                        "GetExtFileOption", "SetExtFileOption page 0", "SaveBitmap 1 0 60",
                                        "FreeBitmap"}));

    imaging.log.clear();
    DeviceTestKit::Keywords(scripted, "type dcx");
    scripted.Open(console, false);
    scripted.Close();
    // The file already holds 1024 pages: no page is saved.
    EXPECT_EQ(imaging.log, (std::vector<std::string>{"CreateBitmap 1 30 20 8 1 none 0", "CreateLeadDC",
                                                     "FileInfo", "FreeBitmap", "DeleteLeadDC"}));

    DeviceTestKit::Keywords(scripted, "type bmp");
    // Success is not 0, so 0 counts as a failure here. Each answer is set back before the next
    // step is tested, and the device must be able to open again after a Close that threw.
    imaging.deleteAnswer = 0;
    scripted.Open(console, false);
    EXPECT_EQ(ErrorOf([&] { scripted.Close(); }), "LEADTools error deleting device context");
    imaging.deleteAnswer = media::Imaging::Success;
    imaging.saveAnswer = -7;
    scripted.Open(console, false);
    EXPECT_EQ(ErrorOf([&] { scripted.Close(); }), "LEADTools error creating file (-7)");
    imaging.createAnswer = -3;
    EXPECT_EQ(ErrorOf([&] { scripted.Open(console, false); }), "LEADTools error code -3");
}
