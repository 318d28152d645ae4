/*
 * Writes one picture as a single-page PostScript file in colour or gray. Open writes the header
 * and a prologue of short operator names, the drawing calls append to it, and Close strokes what
 * is left and writes the trailer. Colour, width, dash, font and clip are deferred: a setter
 * records the wanted value, and Flush writes it before the drawing that needs it if it differs
 * from the matching Written_ member. Lines gather in one open path, which must be stroked before
 * its colour, width, dash or clip changes.
 */
#include "graph/hardcopy/PostScriptDevice.h"

#include "graph/hardcopy/PageMeasure.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/OpenOutputWithPrompt.h"
#include "kernel/system/Paths.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace {

const char *const DeviceCategory = "Library Device Command";

const Keyword KwColor("color", DeviceCategory);
const Keyword KwGray("gray", DeviceCategory);
const Keyword KwPortrait("portrait", DeviceCategory);
const Keyword KwLandscape("landscape", DeviceCategory);
const Keyword KwPosition("position", DeviceCategory);
const Keyword KwSize("size", DeviceCategory);
const Keyword KwLetter("letter", DeviceCategory);
const Keyword KwTabloid("tabloid", DeviceCategory);
const Keyword KwA3("a3", DeviceCategory);
const Keyword KwA4("a4", DeviceCategory);
const Keyword KwCustom("custom", DeviceCategory);
const Keyword KwPostscript("postscript", DeviceCategory);

// Numbered from 1 in the order of the word list in ParseKeywords; the two must change together.
enum Word {
    ColorWord = 1,
    GrayWord,
    PortraitWord,
    LandscapeWord,
    PositionWord,
    SizeWord,
    LetterWord,
    TabloidWord,
    A3Word,
    A4Word,
    CustomWord
};

const GeneralMessage DeviceName("PostScript");
const GeneralMessage Filter("PostScript,*.ps;*.psc");
const GeneralMessage NameLabel("        Name: ");
const GeneralMessage DriverText("PostScript hardcopy driver");
const GeneralMessage ColorLabel("       Color: ");
const GeneralMessage OrientationLabel(" Orientation: ");
const GeneralMessage PortraitText("Portrait");
const GeneralMessage LandscapeText("Landscape");
const GeneralMessage PageSizeLabel("   Page Size: ");
const GeneralMessage LetterText("Letter (8.5\" X 11\")");
const GeneralMessage TabloidText("Tabloid (11\" X 17\")");
const GeneralMessage A4Text("A4 (8.27\" X 11.68\")");
const GeneralMessage A3Text("A3 (11.69\" X 16.54\")");
const GeneralMessage CustomText("Custom (%1\" X %2\")");
const GeneralMessage PositionLabel("    Position: ");
const GeneralMessage SizeLabel("        Size: ");
const GeneralMessage DestinationLabel(" Destination: ");
const GeneralMessage OutputNotice("%1 PostScript output %2 to %3%4");
const GeneralMessage ColorWordText("Color");
const GeneralMessage GrayscaleText("Grayscale");
const GeneralMessage SentText("sent");
const GeneralMessage AppendedText("appended");
const GeneralMessage FileText("file ");

constexpr std::uint32_t MaxSegments = 200;
// The two ratios are reciprocals, so a default plot is about 1.38 times as wide as it is high
// whichever side limits it.
constexpr float HeightToWidth = 1.3793104f;
constexpr float WidthToHeight = 0.72499996f;
constexpr double RadiansToDegrees = 0.05729578; // thousandths of a radian to degrees
constexpr unsigned char EndOfJob = 4;

// Indexed by the Paper values. The sizes are in inches, upright, and the order must match the
// texts in List.
constexpr PostScriptDevice::PaperSize PaperSizes[] = {
    {8.5f, 11.0f}, {11.0f, 17.0f}, {8.27f, 11.69f}, {11.69f, 16.54f}};

// Compares what decides the written font. The width counts because SelectFont may shrink the
// height to fit it; of the flags only the low four bits matter.
bool SameFont(const FontSpec &a, const FontSpec &b) {
    return a.width == b.width && a.height == b.height && a.family == b.family &&
           (a.flags & 0x0F) == (b.flags & 0x0F);
}

String Pair(float x, float y) { return "(" + RealToString(x) + "," + RealToString(y) + ")"; }

// A file that cannot be opened or has fewer than two bytes counts as not PostScript.
bool HoldsPostScript(const File &file) {
    std::ifstream in(file.Name().Text(), std::ios::binary);
    char start[2] = {};
    return in.read(start, 2) && start[0] == '%' && start[1] == '!';
}

// Pages go after the pages of a PostScript file only: a file of another format that the name finds
// is overwritten (or, where the user is asked, overwritten or kept), never appended to.
void KeepFormatsApart(File &file) {
    // The reserved name is tested first, so a device is never opened for reading. A file that does
    // not exist keeps its mode too, as there is nothing to mix with.
    if (IsReservedDeviceName(file.Name()) || !file.Exists() || HoldsPostScript(file))
        return;
    file.SetMode((file.Mode() & ~File::ModeAppend) | File::ModeBinary);
}

} // namespace

PostScriptDevice::PostScriptDevice(const File &hardcopyOutput) : hardcopyOutput_(hardcopyOutput) {}

PostScriptDevice::~PostScriptDevice() {
    if (open_)
        file_.Close();
}

// Custom and any value out of range give the Letter size, so the table is never read past its end.
PostScriptDevice::PaperSize PostScriptDevice::PageSize(std::int32_t paper) {
    return paper >= Letter && paper < Custom ? PaperSizes[paper] : PaperSizes[Letter];
}

// Takes the largest plot of the fixed shape that leaves half an inch at the left, right and bottom
// and at least 0.75 at the top. Upright Letter allows a height of 11 - 1.25 = 9.75, whose width of
// 13.45 exceeds 8.5 - 1 = 7.5, so the plot becomes 7.5 by 5.4375. In landscape the page sides
// change roles and the result is about 10 by 7.25.
PostScriptDevice::Placement PostScriptDevice::DefaultLayout(float pageWidth, float pageHeight,
                                                            bool portrait) {
    const float along = portrait ? pageHeight : pageWidth;
    const float across = portrait ? pageWidth : pageHeight;
    Placement placement{0.5f, 0.5f, 0.0f, along - 1.25f};
    placement.plotWidth = placement.plotHeight * HeightToWidth;
    if (placement.plotWidth > across - 1.0f) {
        placement.plotWidth = across - 1.0f;
        placement.plotHeight = placement.plotWidth * WidthToHeight;
    }
    return placement;
}

// A landscape plot is turned onto the portrait paper.
std::array<double, 4> PostScriptDevice::BoundingBox(float pageWidth, const Placement &placement,
                                                    bool portrait) {
    const float w = placement.plotWidth, h = placement.plotHeight, x = placement.positionX,
                y = placement.positionY;
    // The corners follow the same turn as the prologue's rotation: the plot's y runs leftwards
    // from the right paper edge. Landscape Letter with a 10 by 7.25 plot at (0.5, 0.5) gives 0.75,
    // 0.5, 8, 10.5 inches, or 54, 36, 576, 756 points.
    const double box[4] = {portrait ? x : pageWidth - y - h, portrait ? y : x,
                           portrait ? x + w : pageWidth - y, portrait ? y + h : x + w};
    return {box[0] * 72, box[1] * 72, box[2] * 72, box[3] * 72};
}

void PostScriptDevice::DefaultLayout() {
    SetPlacement(DefaultLayout(pageWidth_, pageHeight_, portrait_ != 0));
}

void PostScriptDevice::SetPlacement(const Placement &placement) {
    positionX_ = placement.positionX;
    positionY_ = placement.positionY;
    plotWidth_ = placement.plotWidth;
    plotHeight_ = placement.plotHeight;
}

// Choosing a paper discards the position and size set so far, since they may not fit the new page.
void PostScriptDevice::SetPaper(Paper paper, float width, float height) {
    paperType_ = paper;
    pageWidth_ = width;
    pageHeight_ = height;
    DefaultLayout();
}

// Words take effect in the order given. Orientation and paper words lay the plot out anew, so a
// size followed by landscape is lost, while landscape followed by a size keeps both.
int PostScriptDevice::ParseKeywords(Command &command, Console &, int *position) {
    static const Message *const words[] = {&KwColor,    &KwGray, &KwPortrait, &KwLandscape,
                                           &KwPosition, &KwSize, &KwLetter,   &KwTabloid,
                                           &KwA3,       &KwA4,   &KwCustom,   nullptr};
    while (position ? command.HasMore(*position) : command.HasMore()) {
        const int word = command.ChooseFromList(words, position);
        switch (word) {
        case ColorWord:
        case GrayWord:
            colorMode_ = word == ColorWord;
            break;
        case PortraitWord:
        case LandscapeWord:
            portrait_ = word == PortraitWord;
            DefaultLayout();
            break;
        case PositionWord:
            positionX_ = float(command.Real(position));
            positionY_ = float(command.Real(position));
            break;
        case SizeWord:
            plotWidth_ = ReadPageSide(command, position);
            plotHeight_ = ReadPageSide(command, position);
            break;
        case LetterWord:
            SetPaper(Letter, PaperSizes[Letter].width, PaperSizes[Letter].height);
            break;
        case TabloidWord:
            SetPaper(Tabloid, PaperSizes[Tabloid].width, PaperSizes[Tabloid].height);
            break;
        case A3Word:
            SetPaper(A3, PaperSizes[A3].width, PaperSizes[A3].height);
            break;
        case A4Word:
            SetPaper(A4, PaperSizes[A4].width, PaperSizes[A4].height);
            break;
        // The custom word. Both sides are read before anything is stored, so a refused number
        // leaves the paper unchanged.
        default: {
            const float width = ReadPageSide(command, position);
            const float height = ReadPageSide(command, position);
            SetPaper(Custom, width, height);
            break;
        }
        }
    }
    return ReadOk;
}

bool PostScriptDevice::SetBuffered(bool) { return false; }

bool PostScriptDevice::CopyToScreen(const DeviceRect *) { return false; }

String PostScriptDevice::Name() { return String(DeviceName); }

String PostScriptDevice::Keyword() { return String(KwPostscript); }

String PostScriptDevice::FileFilter() { return String(Filter); }

void PostScriptDevice::List(Console &console) {
    const auto line = [&console](const Message &label, const String &value) {
        console << String(label) << value << '\n';
    };
    line(NameLabel, String(DriverText));
    line(ColorLabel, String(OnOffText(colorMode_ != 0)));
    line(OrientationLabel, String(portrait_ ? PortraitText : LandscapeText));
    // In the order of the Paper values, like PaperSizes. Custom has no entry here and is handled
    // before the array is indexed.
    static const Message *const paperTexts[] = {&LetterText, &TabloidText, &A4Text, &A3Text};
    line(PageSizeLabel, paperType_ == Custom
                            ? FormatMessageArgs(CustomText.Text(), RealToString(pageWidth_).Text(),
                                                RealToString(pageHeight_).Text())
                            : String(*paperTexts[paperType_]));
    line(PositionLabel, Pair(positionX_, positionY_));
    line(SizeLabel, Pair(plotWidth_, plotHeight_));
    line(DestinationLabel, hardcopyOutput_.Name());
}

// Output

void PostScriptDevice::Put(const char *text) {
    int length = 0;
    while (text[length])
        ++length;
    file_.Write(text, length);
}

void PostScriptDevice::Put(char character) { file_.Write(&character, 1); }

// Fixed notation with two decimals, whatever the locale.
void PostScriptDevice::PutReal(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    file_.Write(text, int(result.ptr - text));
}

void PostScriptDevice::PutInt(std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    file_.Write(text, int(result.ptr - text));
}

void PostScriptDevice::PutPoint(DevicePoint point) {
    PutReal(point.x * 0.1);
    Put(' ');
    PutReal(userHeight_ - point.y * 0.1);
}

// Leaves four points on the operand stack for @rect, which takes them from the last to the first.
void PostScriptDevice::PutCorners(const DeviceRect &r) {
    PutPoint({r.left, r.top});
    Put(' ');
    PutPoint({r.left, r.bottom});
    Put(' ');
    PutPoint({r.right, r.bottom});
    Put(' ');
    PutPoint({r.right, r.top});
}

// A backslash is escaped too, and bytes outside printable ASCII are written in octal: a text
// ending in a backslash would otherwise swallow the rest of the file into the string.
void PostScriptDevice::PutEscaped(const String &text) {
    for (int i = 0; i < text.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '(' || c == ')' || c == '\\') {
            Put('\\');
            Put(char(c));
        } else if (c < 32 || c > 126) {
            // Three digits are written each time, so a digit following in the text cannot be read
            // as part of the escape. Byte 233 becomes \351.
            const char octal[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)),
                                   char('0' + (c & 7))};
            file_.Write(octal, 4);
        } else {
            Put(char(c));
        }
    }
}

// Picture

void PostScriptDevice::ResetState() {
    for (std::uint8_t &used : fontsUsed_)
        used = 0;
    pointSet_ = 0;
    movePending_ = 0;
    // White in the form used by the current mode: packed red, green and blue, or a gray level up
    // to 255.
    background_ = colorMode_ ? 0xFFFFFF : 255;
    segments_ = 0;
    // A height of 0 marks that no font has been written, so the first text with a real font writes
    // its findfont.
    fontWritten_.height = 0;
    font_.height = 0;
    // Colour 0, width 0 and the plain dash stand for the black, 1.0 wide, solid line that the
    // prologue sets. Both sides must agree, or Flush would leave out a change that is needed.
    color_ = colorWritten_ = 0;
    dash_ = dashWritten_ = LineStyle::Predefined(0);
    lineWidth_ = lineWidthWritten_ = 0;
    const DeviceSize size = DrawingAreaSize();
    clip_ = clipWritten_ = DeviceRect{0, 0, size.width, size.height};
}

// Does nothing while a picture is open. Placement, paper and colour mode go into the header and
// prologue, so they have to be set before this.
void PostScriptDevice::Open(Console &console, bool interactive) {
    if (open_)
        return;
    ResetState();
    userWidth_ = 720.0f;
    // The plot is 720 user units wide whatever its size on paper, and the height keeps its shape:
    // 10 by 7.25 inches gives 720 by 522.
    userHeight_ = 720.0f * plotHeight_ / plotWidth_;
    file_.SetName(hardcopyOutput_.Name());
    file_.SetMode(hardcopyOutput_.Mode());
    // Has to come between copying the mode and opening, because it may take the append bit away.
    KeepFormatsApart(file_);
    OpenOutputWithPrompt(file_, &console, interactive);
    const String name = file_.Name();
    console.WriteNoticeLine(FormatMessageArgs(OutputNotice.Text(),
                                              IsColor() ? ColorWordText.Text() : GrayscaleText.Text(),
                                              file_.IsAppend() ? AppendedText.Text() : SentText.Text(),
                                              IsReservedDeviceName(name) ? "" : FileText.Text(), name.Text())
                                .Text());
    open_ = 1;
    WriteHeader();
    WritePrologue();
}

void PostScriptDevice::WriteHeader() {
    Put("%!PS-Adobe-2.0\n%%Creator: Tavrin Inc.\n%%Title: ");
    Put(ProgramName());
    Put("Version ");
    PutReal(VersionNumber());
    Put('-');
    Put(IntToString(BuildNumber(), 3, '0').Text());
    Put(' ');
    Put(ReleaseKindText());
    // The fonts are not known until the picture is drawn, so the header defers them to the
    // trailer.
    Put("\n%%Pages: 1\n%%DocumentFonts: (atend)\n%%BoundingBox: ");
    const std::array<double, 4> box = BoundingBox(pageWidth_, PlotPlacement(), portrait_ != 0);
    for (int i = 0; i < 4; ++i) {
        if (i)
            Put(' ');
        PutReal(box[i]);
    }
    Put("\n%%EndComments\n");
}

void PostScriptDevice::WritePrologue() {
    // This save is undone by the restore in the trailer, so the definitions do not outlast the
    // plot.
    Put("save\n"
        "/@f {scalefont setfont} def\n"
        "/@s {show newpath} def\n"
        "/@m {moveto} def\n"
        "/@l {lineto} def\n"
        "/@p {stroke} def\n");
    // The same name stands for both colour operators, so drawing code need not know the mode; only
    // WriteColor differs in how many numbers it puts before it.
    Put(colorMode_ ? "/@c {setrgbcolor} def\n" : "/@c {setgray} def\n");
    Put("/@lw {setlinewidth} def\n"
        "/@sd {setdash} def\n"
        "/@dc {0 360 arc stroke} def\n"
        "/@rect {moveto lineto lineto lineto closepath} def\n"
        "/@fc {0 360 arc fill} def\n"
        "%%EndProlog\n"
        "% Plot ");
    Put(ProgramName());
    Put("\n1.0 @lw [] 0 @sd\n");
    Put(colorMode_ ? "0.0 0.0 0.0 @c\n" : "0.0 @c\n");
    // After the turn the plot would lie left of the paper, so it is moved back by the page width:
    // 612 points for Letter.
    if (!portrait_) {
        Put("% Rotate plot 90 degrees for landscape mode\n90.0 rotate 0 ");
        PutReal(-72.0 * pageWidth_);
        Put(" translate\n");
    }
    Put("% Translate lower left corner of plot (72 units/inch)\n");
    PutReal(72.0 * positionX_);
    Put(' ');
    PutReal(72.0 * positionY_);
    Put(" translate\n% Scale size\n");
    // Maps user units onto the plot's inches. A width of 10 gives a scale of 1.00 and 7.5 gives
    // 0.75; the vertical scale comes out the same, because userHeight_ was derived from the same
    // ratio.
    PutReal(72.0 * plotWidth_ / 720.0);
    Put(' ');
    PutReal(72.0 * plotHeight_ / userHeight_);
    // This gsave keeps the unclipped starting state to which WriteClip returns.
    Put(" scale\ngsave\n");
}

// The last path has to be stroked before the trailer, since showpage puts out only what has been
// painted.
void PostScriptDevice::Close() {
    if (!open_)
        return;
    Flush(StrokeBit);
    WriteTrailer();
    open_ = 0;
    file_.Close();
}

void PostScriptDevice::WriteTrailer() {
    Put("\n%%Trailer\nshowpage\nrestore\n%%DocumentFonts: ");
    for (int i = 0; i < PostScriptFonts::Count; ++i)
        if (fontsUsed_[i]) {
            Put(PostScriptFonts::Name(i));
            Put(' ');
        }
    Put("\n% End of ");
    Put(ProgramName());
    Put(" Plot\n");
    Put(char(EndOfJob));
}

// Deferred state

void PostScriptDevice::Flush(unsigned bits) {
    // The order of the tests matters: the path is finished under the old clip, and the clip comes
    // before colour, width and font because writing it resets those.
    if ((bits & StrokeBit) && segments_) {
        // PostScript applies colour, width and dash when a path is stroked, not while it is built,
        // so they are written just before @p.
        Flush(ColorBit | WidthBit);
        Put("@p ");
        segments_ = 0;
        // Stroking empties the path and with it the current point, so the next line has to start
        // with a moveto.
        if (pointSet_)
            movePending_ = 1;
    }
    if ((bits & ClipBit) && !(RectsEqual(clip_, clipWritten_) && region_.Equals(regionWritten_))) {
        Flush(StrokeBit);
        WriteClip();
    }
    if ((bits & ColorBit) && color_ != colorWritten_) {
        WriteColor(color_);
        colorWritten_ = color_;
    }
    if (bits & WidthBit) {
        if (lineWidth_ != lineWidthWritten_) {
            // A width of 2 is written as 2.33, and nothing thinner than 1.00 is written.
            PutReal(std::max(1.0, lineWidth_ + 0.33));
            Put(" @lw ");
            lineWidthWritten_ = lineWidth_;
        }
        if (!(dash_ == dashWritten_)) {
            Put('[');
            for (std::uint32_t i = 0; i < dash_.count; ++i) {
                Put(' ');
                PutReal(dash_.lengths[i] * 0.33);
            }
            Put("] 0 @sd ");
            dashWritten_ = dash_;
        }
    }
    if ((bits & FontBit) && !SameFont(font_, fontWritten_)) {
        // The name comes from the request, but the size comes from the metrics, where SelectFont
        // has already shrunk it to the requested width. The font is also marked for the trailer's
        // list.
        const int index = PostScriptFonts::Index(font_);
        Put("\n/");
        Put(PostScriptFonts::Name(index));
        Put(" findfont ");
        PutReal(metrics_.height * 0.1);
        Put(" @f ");
        fontsUsed_[index] = 1;
        fontWritten_ = font_;
        metricsWritten_ = metrics_;
    }
}

void PostScriptDevice::WriteColor(std::uint32_t color) {
    if (colorMode_) {
        // Red, green and blue are brightened by a power of 0.4: 128 becomes 0.76, while 0 and 255
        // stay at 0.00 and 1.00. Gray levels below stay linear, so 128 becomes 0.50.
        for (int shift : {16, 8, 0}) {
            PutReal(std::pow(((color >> shift) & 0xFF) / 255.0, 0.4));
            if (shift)
                Put(' ');
        }
    } else {
        PutReal(color / 255.0);
    }
    Put(" @c ");
}

// Going back to the prologue's graphics state also brings back its colour, width, dash and font.
void PostScriptDevice::WriteClip() {
    // The Written_ members go back to the prologue's values, so that Flush writes again whatever
    // differs from them.
    colorWritten_ = 0;
    dashWritten_ = LineStyle::Predefined(0);
    lineWidthWritten_ = 0;
    fontWritten_.height = 0;
    segments_ = 0;
    if (pointSet_)
        movePending_ = 1;
    // A PostScript clip can only shrink, so a new one has to start from the saved unclipped state.
    // The second gsave keeps that state for the next change. As clip leaves its path in place,
    // newpath must follow.
    Put("\ngrestore gsave ");
    PutCorners(clip_);
    Put(" @rect clip newpath\n");
    clipWritten_ = clip_;
    // The region's rectangles are gathered in one path and clipped once, which keeps their union;
    // clipping to each in turn would keep only their overlap.
    bool any = false;
    for (int i = 0; i < region_.Count(); ++i) {
        const DeviceRect rect = region_.At(i);
        if (RectsEqual(rect, clip_))
            continue;
        PutCorners(rect);
        Put(" @rect\n");
        any = true;
    }
    if (any)
        Put("clip newpath ");
    regionWritten_ = region_;
}

// The lines so far are stroked before color_ changes, or they would take the new colour. The other
// setters that affect strokes keep the same order.
void PostScriptDevice::SetColor(std::uint32_t deviceColor) {
    if (deviceColor == color_)
        return;
    Flush(StrokeBit);
    color_ = deviceColor;
}

void PostScriptDevice::SetBackground(std::uint32_t deviceColor) { background_ = deviceColor; }

// The inverse of DeviceColor. In colour mode the gray part is the mean of the three: 0xFF8000
// gives 1, 0.5, 0 and a gray of about 0.5.
Color PostScriptDevice::ColorFromDevice(std::uint32_t value) {
    if (colorMode_) {
        const float r = ((value >> 16) & 0xFF) / 255.0f, g = ((value >> 8) & 0xFF) / 255.0f,
                    b = (value & 0xFF) / 255.0f;
        return Color::Make(r, g, b, (r + g + b) / 3);
    }
    const float level = value / 255.0f;
    return Color::Make(level, level, level, level);
}

// The value depends on the mode: 0xRRGGBB in colour, a level from black at 0 to white at 255 in
// gray.
std::uint32_t PostScriptDevice::DeviceColor(const Color &color, std::int32_t) {
    if (colorMode_)
        return (std::uint32_t(color.red) << 16) | (std::uint32_t(color.green) << 8) | color.blue;
    return color.gray;
}

void PostScriptDevice::SetClipRegion(const Region &region) {
    if (region.Equals(region_))
        return;
    Flush(StrokeBit);
    region_ = region;
}

// A null rectangle means the whole drawing area. The clip is only recorded here and is written by
// the next drawing call that flushes ClipBit.
void PostScriptDevice::SetClipRect(const DeviceRect *rect) {
    const DeviceSize size = DrawingAreaSize();
    const DeviceRect next = rect ? *rect : DeviceRect{0, 0, size.width, size.height};
    if (RectsEqual(next, clip_))
        return;
    Flush(StrokeBit);
    clip_ = next;
}

void PostScriptDevice::SetLineWidth(std::int32_t width) {
    if (std::uint32_t(width) == lineWidth_)
        return;
    Flush(StrokeBit);
    lineWidth_ = std::uint32_t(width);
}

void PostScriptDevice::SetDashPattern(const LineStyle &style) {
    if (style == dash_)
        return;
    Flush(StrokeBit);
    dash_ = style;
}

// The average width of the font must not exceed the requested width: a narrower request shrinks
// the font in proportion.
FontMetrics PostScriptDevice::SelectFont(const FontSpec &request) {
    // With an average of 500 thousandths and a height of 200, the average width is 100; a request
    // for 80 gives the factor 0.8 and a height of 160. No stroke is flushed, since a font does not
    // affect an open path.
    const int index = PostScriptFonts::Index(request);
    std::int32_t height = request.height;
    std::int32_t average = std::int32_t(std::int64_t(PostScriptFonts::AverageWidth(index)) * height / 1000);
    if (std::int64_t(request.width) < average) {
        const float factor = float(request.width) / float(average);
        average = std::int32_t(float(average) * factor);
        height = std::int32_t(factor * float(height));
    }
    FontMetrics metrics;
    metrics.face = String(PostScriptFonts::Name(index));
    metrics.height = height;
    metrics.averageWidth = average;
    metrics.averageCharWidth = std::int16_t(average);
    metrics.flags = request.flags & 0x0F;
    metrics.kind = request.family;
    font_ = request;
    metrics_ = metrics;
    return metrics;
}

void PostScriptDevice::SetTextAlign(std::int32_t vertical, std::int32_t horizontal) {
    vertical_ = vertical;
    horizontal_ = horizontal;
}

bool PostScriptDevice::SetMode(std::int32_t) { return false; }

void PostScriptDevice::SetViewport(const DeviceRect *) {}

void PostScriptDevice::SelectColorTable(std::int32_t) {}

std::int32_t PostScriptDevice::NewColorTable() { return 1; }

void PostScriptDevice::FreeColorTable(std::int32_t) {}

// In device units: a picture of 720 by 522 user units is 7200 by 5220.
DeviceSize PostScriptDevice::DrawingAreaSize() {
    return {std::int32_t(userWidth_ * 10), std::int32_t(userHeight_ * 10)};
}

bool PostScriptDevice::IsRaster() { return false; }

bool PostScriptDevice::IsColor() { return colorMode_ != 0; }

bool PostScriptDevice::IsWindow() { return false; }

bool PostScriptDevice::IsInteractive() { return false; }

DeviceSize PostScriptDevice::Resolution() { return {600, 600}; }

// Uses the fitted height, so the extent matches what Text writes. Each character is rounded down
// before adding: a width of 333 at height 100 counts as 33.
std::int32_t PostScriptDevice::TextExtent(const String &text) {
    const int index = PostScriptFonts::Index(font_);
    std::int64_t extent = 0;
    for (int i = 0; i < text.Length(); ++i)
        extent += std::int64_t(PostScriptFonts::CharWidth(index, static_cast<unsigned char>(text[i]))) *
                  metrics_.height / 1000;
    return std::int32_t(extent);
}

// Adds the same 0.33 as Flush, in tenths of a user unit: width 2 gives 23.
std::int32_t PostScriptDevice::LineWidthToDevice(std::int32_t width) {
    return std::int32_t((width + 0.33) * 10);
}

// Primitives

void PostScriptDevice::MoveTo(DevicePoint p) {
    // Moving to where the pen already is keeps the open path going, so lines that meet end to end
    // are stroked as one.
    if (pointSet_ && p.x == point_.x && p.y == point_.y)
        return;
    Flush(ClipBit);
    point_ = p;
    pointSet_ = 1;
    movePending_ = 1;
}

// The moveto is held back until something is drawn, so of several moves in a row only the last
// reaches the file.
void PostScriptDevice::PendingMoveTo() {
    if (!movePending_)
        return;
    Put('\n');
    PutPoint(point_);
    Put(" @m ");
    movePending_ = 0;
    pointsOnLine_ = 0;
}

void PostScriptDevice::LineTo(DevicePoint p) {
    Flush(ClipBit);
    PendingMoveTo();
    // Breaks the text line after every five points.
    if (pointsOnLine_ > 0 && pointsOnLine_ % 5 == 0)
        Put('\n');
    PutPoint(p);
    Put(" @l ");
    point_ = p;
    ++pointsOnLine_;
    // Limits how long one path can grow: the 201st segment strokes it, and the next line starts
    // afresh from p.
    if (++segments_ > MaxSegments) {
        Flush(StrokeBit);
        MoveTo(p);
    }
}

void PostScriptDevice::ClearBackground() {
    // Earlier lines are stroked first, so that they lie beneath the fill and not in its path.
    Flush(StrokeBit | ClipBit);
    Put('\n');
    PutCorners(clip_);
    Put(" @rect ");
    WriteColor(background_);
    Put("fill ");
    // The fill colour stays current in the file, so it is recorded and the next drawing writes its
    // own colour if that differs.
    colorWritten_ = background_;
}

// Ends where it began, so the current point is left at the top left corner.
void PostScriptDevice::Rectangle(const DeviceRect &r) {
    MoveTo({r.left, r.top});
    LineTo({r.left, r.bottom});
    LineTo({r.right, r.bottom});
    LineTo({r.right, r.top});
    LineTo({r.left, r.top});
}

// A single point that is not closed only records a move and draws nothing.
void PostScriptDevice::Polyline(const DevicePoint *points, std::int32_t count, bool closed) {
    if (!points || count <= 0)
        return;
    MoveTo(points[0]);
    for (std::int32_t i = 1; i < count; ++i)
        LineTo(points[i]);
    if (closed)
        LineTo(points[0]);
}

void PostScriptDevice::Circle(DevicePoint centre, std::int32_t radius) {
    // The open path is stroked first because arc would otherwise join its last point to the circle
    // with a line. The current point of MoveTo and LineTo is left alone.
    Flush(StrokeBit | ClipBit | ColorBit | WidthBit);
    Put('\n');
    PutPoint(centre);
    Put(' ');
    PutReal(radius * 0.1);
    Put(" @dc @p ");
}

void PostScriptDevice::Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end) {
    Flush(StrokeBit | ClipBit | ColorBit | WidthBit);
    Put('\n');
    PutPoint(centre);
    // The angles arrive in thousandths of a radian: 1571 is written as 90.01 degrees.
    for (double value : {radius * 0.1, start * RadiansToDegrees, end * RadiansToDegrees}) {
        Put(' ');
        PutReal(value);
    }
    Put(" arc @p ");
}

// An empty rectangle draws nothing, as on every device; written, its corners would still enclose
// an area.
void PostScriptDevice::FillRect(const DeviceRect &rect) {
    if (rect.IsEmpty())
        return;
    Flush(StrokeBit | ClipBit | ColorBit);
    Put('\n');
    PutCorners(rect);
    Put(" @rect  fill");
}

void PostScriptDevice::FillPolygon(const DevicePoint *points, std::int32_t count) {
    // Fewer than three points enclose no area. The last side need not be written, as fill closes
    // the path itself.
    if (!points || count < 3)
        return;
    Flush(StrokeBit | ClipBit | ColorBit);
    Put('\n');
    PutPoint(points[0]);
    Put(" @m ");
    for (std::int32_t i = 1; i < count; ++i) {
        PutPoint(points[i]);
        Put(" @l ");
    }
    Put(" fill ");
}

void PostScriptDevice::FillCircle(DevicePoint centre, std::int32_t radius) {
    Flush(StrokeBit | ClipBit | ColorBit);
    Put('\n');
    PutPoint(centre);
    Put(' ');
    PutReal(radius * 0.1);
    Put(" @fc ");
}

void PostScriptDevice::Text(DevicePoint point, const String &text) {
    Flush(StrokeBit | ClipBit | ColorBit | FontBit);
    const std::int32_t h = metrics_.height;
    // PostScript places text by its baseline, so the point is moved there from the top for 0, the
    // middle for 1 and the bottom for 3; 2 leaves it. With a height of 100 the shifts are 90, 40
    // and -10, positive being downwards.
    if (vertical_ == 0)
        point.y += h * 9 / 10;
    else if (vertical_ == 1)
        point.y += 2 * h / 5;
    else if (vertical_ == 3)
        point.y -= h / 10;
    // The point is the right end of the text for 2 and its centre for 1, so the start moves left
    // by the whole extent or half of it.
    if (horizontal_ == 2)
        point.x -= TextExtent(text);
    else if (horizontal_ == 1)
        point.x -= TextExtent(text) / 2;
    MoveTo(point);
    // Show needs a current point, so the move cannot stay pending here as it does before a line.
    PendingMoveTo();
    Put('(');
    PutEscaped(text);
    Put(") @s ");
    // The prologue's show ends with newpath, so the next line or text needs its moveto again.
    movePending_ = 1;
}

void PostScriptDevice::Char(DevicePoint point, char character) { Text(point, String(character, 1)); }

void PostScriptDevice::SetWindow(win::NativeWindow *) {}
