/*
 * Records drawing calls as enhanced metafile records through libUEMF. The constructor starts the
 * track and writes the header, each drawing or state call appends records through Append, and
 * Finish adds the end record and writes the file; whatever is drawn after that is dropped. Pens,
 * brushes and fonts become numbered objects in a handle table, created, selected and later deleted
 * by records. Questions about text are answered by measure_, which therefore has to follow the
 * font and alignment selected here.
 */
#include "platform/gdi/MetafileDC.h"

#include "platform/gdi/Cp1252.h"

extern "C" {
#include <uemf.h>
}

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gdi {
namespace {

// Used both as the table's first size and as the step by which it grows; RecordChunk serves the
// record buffer in the same way.
constexpr std::uint32_t HandleTableSize = 128;
constexpr std::uint32_t RecordChunk = 1 << 16;
constexpr std::int32_t ReferenceDpi = 96;
constexpr std::int32_t HundredthsOfMmPerInch = 2540;

U_COLORREF Colour(ColorRef c) {
    return colorref3_set(std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
}

U_POINTL Point32(Point p) { return point32_set(p.x, p.y); }

U_RECTL RectL(const Rect &r) { return rectl_set(point32_set(r.left, r.top), point32_set(r.right, r.bottom)); }

// The result ends in a zero, so it is one unit longer than the text: "AB" gives 3 units. The loop
// variable is unsigned so that bytes from 0x80 up do not turn negative.
std::vector<std::uint16_t> Utf16(const std::string &text) {
    std::vector<std::uint16_t> out;
    for (unsigned char byte : text)
        out.push_back(std::uint16_t(Cp1252ToUnicode(byte)));
    out.push_back(0);
    return out;
}

} // namespace

// The libUEMF recording state, whose types are anonymous structs.
struct MetafileRecording {
    // Null pointers mean no recording is open, and the methods test them before using libUEMF's
    // state.
    EMFTRACK *track = nullptr;
    EMFHANDLES *handles = nullptr;
};

MetafileDC::MetafileDC(const std::string &fileName, const std::string &description, std::int32_t width,
                       std::int32_t height, FontSystem &fonts)
    : recording_(std::make_unique<MetafileRecording>()), measure_(reference_, fonts) {
    // On failure both pointers stay null: Valid answers false and later calls record nothing,
    // though text can still be measured.
    if (emf_start(fileName.c_str(), RecordChunk, RecordChunk, &recording_->track) != 0) {
        recording_->track = nullptr;
        return;
    }
    htable_create(HandleTableSize, HandleTableSize, &recording_->handles);
    std::vector<std::uint16_t> text = Utf16(description);
    // Bounds include their last pixel, hence the - 1.
    const U_RECTL bounds = rectl_set(point32_set(0, 0), point32_set(width - 1, height - 1));
    // The frame is in hundredths of a millimetre: 96 pixels at 96 dpi are one inch, 96 * 2540 / 96
    // = 2540.
    const U_RECTL frame =
        rectl_set(point32_set(0, 0), point32_set(width * HundredthsOfMmPerInch / ReferenceDpi,
                                                 height * HundredthsOfMmPerInch / ReferenceDpi));
    // The header has to be the first record. Its second size is in whole millimetres, rounded
    // down: 96 pixels give 96 * 254 / 960 = 25.
    Append(
        U_EMRHEADER_set(bounds, frame, nullptr, U_CBSTR(text.size()), text.data(), sizel_set(width, height),
                        sizel_set(width * 254 / (10 * ReferenceDpi), height * 254 / (10 * ReferenceDpi)), 0));
}

// Releases a recording that was never finished; after Finish both pointers are already null.
MetafileDC::~MetafileDC() {
    if (recording_->track)
        emf_free(&recording_->track);
    if (recording_->handles)
        htable_free(&recording_->handles);
}

bool MetafileDC::Valid() const { return recording_->track != nullptr; }

// Takes ownership of the record: the final 1 tells emf_append to free it, and a record that cannot
// be appended is freed here. Callers must not touch it afterwards.
void MetafileDC::Append(char *record) {
    if (recording_->track && record)
        emf_append(reinterpret_cast<U_ENHMETARECORD *>(record), recording_->track, 1);
    else
        std::free(record);
}

bool MetafileDC::Finish() {
    if (!recording_->track)
        return false;
    // The end record is built from the track's contents, so it must come last, before emf_finish
    // completes the header and writes the file.
    Append(U_EMREOF_set(0, nullptr, recording_->track));
    const bool written = emf_finish(recording_->track, recording_->handles) == 0;
    // Freeing also nulls the pointers, so a second Finish answers false and the destructor has
    // nothing left to do.
    emf_free(&recording_->track);
    htable_free(&recording_->handles);
    return written;
}

void MetafileDC::SetIsotropicMapping(std::int32_t extentX, std::int32_t extentY) {
    // The mode goes first because extents have no effect in the fixed mapping modes, and isotropic
    // mapping wants the window extent before the viewport extent. Equal extents map one logical
    // unit to one device unit.
    Append(U_EMRSETMAPMODE_set(U_MM_ISOTROPIC));
    Append(U_EMRSETWINDOWEXTEX_set(sizel_set(extentX, extentY)));
    Append(U_EMRSETVIEWPORTEXTEX_set(sizel_set(extentX, extentY)));
    Append(U_EMRSETVIEWPORTORGEX_set(point32_set(0, 0)));
}

void MetafileDC::Select(std::uint32_t handle) {
    if (recording_->handles)
        Append(selectobject_set(handle, recording_->handles));
}

// Handle 0 stands for no object, so deleting twice or before anything was created records nothing.
void MetafileDC::Delete(std::uint32_t &handle) {
    if (handle && recording_->handles)
        Append(deleteobject_set(&handle, recording_->handles));
    handle = 0;
}

void MetafileDC::SelectPenObject(const PenSpec &pen) {
    std::uint32_t created = 0;
    if (pen.null) {
        // The stock null pen is selected by its fixed number; created stays 0, so it is never
        // deleted as if it were an own object.
        Select(U_NULL_PEN);
    } else if (recording_->handles) {
        // A width of 0 is recorded as 1, and only the x part of the point counts as the width.
        const U_POINT width = point32_set(std::max(pen.width, 1), 0);
        Append(
            createpen_set(&created, recording_->handles, logpen_set(U_PS_SOLID, width, Colour(pen.color))));
        Select(created);
    }
    // The old pen goes only after the new one is selected, since an object should not be deleted
    // while still in use. Brushes and fonts keep the same order.
    Delete(penHandle_);
    penHandle_ = created;
}

void MetafileDC::SelectBrushObject(const BrushSpec &brush) {
    std::uint32_t created = 0;
    if (brush.null) {
        Select(U_NULL_BRUSH);
    } else if (recording_->handles) {
        Append(createbrushindirect_set(&created, recording_->handles,
                                       logbrush_set(U_BS_SOLID, Colour(brush.color), 0)));
        Select(created);
    }
    Delete(brushHandle_);
    brushHandle_ = created;
}

PenSpec MetafileDC::SelectPen(const PenSpec &pen) {
    const PenSpec previous = pen_;
    // Selecting an equal pen again adds no records, which keeps repeated selections from filling
    // the file with objects.
    if (!(pen == pen_))
        SelectPenObject(pen);
    pen_ = pen;
    return previous;
}

BrushSpec MetafileDC::SelectBrush(const BrushSpec &brush) {
    const BrushSpec previous = brush_;
    if (!(brush == brush_))
        SelectBrushObject(brush);
    brush_ = brush;
    return previous;
}

const Font *MetafileDC::SelectFont(const Font *font) {
    // Done before any early return, so measuring follows the selection even when nothing is being
    // recorded.
    const Font *previous = measure_.SelectFont(font);
    if (!font || !recording_->handles)
        return previous;
    const LogFont &request = font->Request();
    // The face name field has a fixed size; cutting the name one short leaves room for the final
    // zero.
    std::vector<std::uint16_t> face = Utf16(font->FaceName().substr(0, U_LF_FACESIZE - 1));
    const U_LOGFONT logFont =
        logfont_set(-font->Metric().height + font->Metric().internalLeading, 0, 0, 0, font->Metric().weight,
                    font->Metric().italic, 0, 0, request.charSet, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS,
                    U_DEFAULT_QUALITY, request.pitchAndFamily, face.data());
    std::uint32_t created = 0;
    Append(extcreatefontindirectw_set(&created, recording_->handles, reinterpret_cast<const char *>(&logFont),
                                      nullptr));
    Select(created);
    Delete(fontHandle_);
    fontHandle_ = created;
    return previous;
}

void MetafileDC::SetTextColor(ColorRef color) { Append(U_EMRSETTEXTCOLOR_set(Colour(color))); }

void MetafileDC::SetBkColor(ColorRef color) { Append(U_EMRSETBKCOLOR_set(Colour(color))); }

void MetafileDC::SetBkMode(BkMode mode) {
    Append(U_EMRSETBKMODE_set(mode == BkMode::Transparent ? U_TRANSPARENT : U_OPAQUE));
}

void MetafileDC::SetRop2(Rop2 mode) {
    // Modes other than the two named are recorded as plain copying.
    Append(U_EMRSETROP2_set(mode == Rop2::XorPen     ? U_R2_XORPEN
                            : mode == Rop2::MergePen ? U_R2_MERGEPEN
                                                     : U_R2_COPYPEN));
}

void MetafileDC::SetTextAlign(TextVertical vertical, TextHorizontal horizontal) {
    measure_.SetTextAlign(vertical, horizontal);
    const std::uint32_t v = vertical == TextVertical::Baseline ? U_TA_BASELINE
                            : vertical == TextVertical::Bottom ? U_TA_BOTTOM
                                                               : U_TA_TOP;
    const std::uint32_t h = horizontal == TextHorizontal::Centre  ? U_TA_CENTER
                            : horizontal == TextHorizontal::Right ? U_TA_RIGHT
                                                                  : U_TA_LEFT;
    // The vertical and horizontal choices occupy separate bits, so they can be combined in one
    // value.
    Append(U_EMRSETTEXTALIGN_set(v | h));
}

void MetafileDC::MoveTo(Point point) { Append(U_EMRMOVETOEX_set(Point32(point))); }

void MetafileDC::LineTo(Point point) { Append(U_EMRLINETO_set(Point32(point))); }

void MetafileDC::SetPixel(Point point, ColorRef color) {
    Append(U_EMRSETPIXELV_set(Point32(point), Colour(color)));
}

void MetafileDC::Ellipse(const Rect &box) { Append(U_EMRELLIPSE_set(RectL(box))); }

void MetafileDC::Arc(const Rect &box, Point start, Point end) {
    Append(U_EMRARC_set(RectL(box), Point32(start), Point32(end)));
}

void MetafileDC::Polygon(const Point *points, int count) {
    if (!points || count <= 0)
        return;
    std::vector<U_POINTL> corners;
    // Starts from the first corner rather than from zeros, which would stretch the bounds to the
    // origin.
    Rect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 0; i < count; ++i) {
        corners.push_back(Point32(points[i]));
        bounds = {std::min(bounds.left, points[i].x), std::min(bounds.top, points[i].y),
                  std::max(bounds.right, points[i].x), std::max(bounds.bottom, points[i].y)};
    }
    Append(U_EMRPOLYGON_set(RectL(bounds), std::uint32_t(count), corners.data()));
}

void MetafileDC::FillRect(const Rect &rect, const BrushSpec &brush) {
    // A null pen keeps the rectangle record from drawing an outline. SelectPen and SelectBrush
    // return the earlier choices, which are put back below.
    const PenSpec pen = SelectPen(NullPen);
    const BrushSpec previous = SelectBrush(brush);
    // With a null pen, a rectangle is filled one pixel short on the right and at the bottom, so a
    // fill from 0 to 10 is recorded as 0 to 11.
    Append(U_EMRRECTANGLE_set(RectL({rect.left, rect.top, rect.right + 1, rect.bottom + 1})));
    SelectBrush(previous);
    SelectPen(pen);
}

void MetafileDC::BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source, Point from) {
    // The block is trimmed to the source's right and bottom edges; a negative source corner is
    // refused rather than shifted.
    width = std::min(width, source.Width() - from.x);
    height = std::min(height, source.Height() - from.y);
    if (width <= 0 || height <= 0 || from.x < 0 || from.y < 0)
        return;
    // Bottom-up rows of blue, green, red, each padded to 4 bytes.
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    std::vector<char> bits(stride * std::size_t(height));
    for (std::int32_t y = 0; y < height; ++y) {
        // The top row of the source goes last, as a positive bitmap height means bottom-up rows.
        char *row = bits.data() + stride * std::size_t(height - 1 - y);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = source.Pixel(from.x + x, from.y + y);
            row[3 * x] = char(pixel);
            row[3 * x + 1] = char(pixel >> 8);
            row[3 * x + 2] = char(pixel >> 16);
        }
    }
    const U_BITMAPINFOHEADER header =
        bitmapinfoheader_set(width, height, 1, 24, U_BI_RGB, std::uint32_t(bits.size()), 0, 0, 0, 0);
    PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
    const U_RECTL bounds = RectL({to.x, to.y, to.x + width - 1, to.y + height - 1});
    Append(U_EMRBITBLT_set(bounds, Point32(to), point32_set(width, height), point32_set(0, 0),
                           xform_set(1, 0, 0, 1, 0, 0), colorref3_set(255, 255, 255), U_DIB_RGB_COLORS,
                           U_SRCCOPY, info, std::uint32_t(bits.size()), bits.data()));
    // The record holds its own copy of the bitmap header and bits, so both may go once it is
    // built.
    std::free(info);
}

bool MetafileDC::TextOut(Point point, const std::string &text) {
    std::vector<std::uint16_t> characters = Utf16(text);
    std::vector<std::uint32_t> advances;
    // Each character is measured alone, since the record stores one advance per character. A
    // negative width becomes 0, as the conversion to unsigned would make it huge.
    for (char c : text)
        advances.push_back(std::uint32_t(std::max(0, measure_.TextWidth(std::string(1, c)))));
    // The count leaves out the final zero of characters, and 2 is the size of one character in
    // bytes. With no options set, the rectangle passed here is not used.
    char *emrText = emrtext_set(Point32(point), U_NUM_STR(text.size()), 2, characters.data(), U_ETO_NONE,
                                rectl_set(point32_set(0, 0), point32_set(-1, -1)), advances.data());
    const Rect bounds{point.x, point.y, point.x + measure_.TextWidth(text),
                      point.y + measure_.Metrics().height};
    Append(U_EMREXTTEXTOUTW_set(RectL(bounds), U_GM_COMPATIBLE, 1.0f, 1.0f,
                                reinterpret_cast<PU_EMRTEXT>(emrText)));
    std::free(emrText);
    return true;
}

std::int32_t MetafileDC::TextWidth(const std::string &text) { return measure_.TextWidth(text); }

TextMetric MetafileDC::Metrics() { return measure_.Metrics(); }

std::string MetafileDC::FaceName() { return measure_.FaceName(); }

void MetafileDC::SelectClipRect(const Rect *rect) {
    if (!rect) {
        // Copying a null region removes the clip.
        Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, nullptr));
        return;
    }
    U_RECTL box = RectL(*rect);
    // The region consists of one rectangle, which is also its bounding box.
    PU_RGNDATA region = rgndata_set(rgndataheader_set(1, box), &box);
    Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, region));
    std::free(region);
}

Caps MetafileDC::GetCaps() { return Caps{}; }

} // namespace gdi
