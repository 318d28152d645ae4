/*
 * Checks the bytes of an enhanced metafile, plays its records onto a device context and can
 * deliver the result as a PNG. FromBytes walks the records once and notes type, offset and size of
 * each; Play hands them in file order to a Player, which keeps the mapping and the object table
 * for one playing and turns record coordinates into pixels of the target rectangle. The order
 * matters, since the mapping and objects set by one record govern those after it. Png is the same
 * playing onto a white bitmap of the picture's own size.
 */
#include "platform/gdi/EnhancedMetafile.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Cp1252.h"
#include "platform/gdi/ImageDC.h"

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
}

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

namespace gdi {
namespace {

constexpr std::uint32_t Signature = 0x464D4520; // " EMF"
constexpr std::uint32_t HeaderBytes = 88;
// This bit marks the handles of built-in objects, which need no create record; handles without it
// are looked up in the picture's own table.
constexpr std::uint32_t StockObject = 0x80000000u;
// Mapped coordinates are held within 2097152 pixels either side of zero.
constexpr double GuardBand = 1 << 21;

// A record's fixed part, when the record holds it.
template <class Fields> std::optional<Fields> FixedPart(const std::uint8_t *record, std::uint32_t size) {
    // A record too short for the structure gives nothing, and the callers then skip it. The fields
    // are copied out, not cast, because the bytes need not be aligned for them.
    if (size < sizeof(Fields))
        return std::nullopt;
    Fields fields;
    std::memcpy(&fields, record, sizeof(Fields));
    return fields;
}

ColorRef Colour(const U_COLORREF &c) {
    // Red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    return ColorRef(c.Red) | ColorRef(c.Green) << 8 | ColorRef(c.Blue) << 16;
}

// The stock objects the picture may select; a white brush for the others.
BrushSpec StockBrush(std::uint32_t handle) {
    switch (handle) {
    case U_NULL_BRUSH:
        return NullBrush;
    case U_BLACK_BRUSH:
        return {false, 0x000000};
    case U_DKGRAY_BRUSH:
        return {false, 0x404040};
    case U_GRAY_BRUSH:
        return {false, 0x808080};
    case U_LTGRAY_BRUSH:
        return {false, 0xC0C0C0};
    default:
        return {false, 0xFFFFFF};
    }
}

// The font record as far as its logical font: the record may end there or go on with the panose
// fields, which playing does not need.
struct FontRecord {
    U_EMR emr;
    std::uint32_t ihFont;
    U_LOGFONT font;
};

// A pen, a brush or a font of the picture's handle table.
struct PictureObject {
    enum Kind { Pen, Brush, Font } kind = Pen;
    PenSpec pen;
    BrushSpec brush;
    LogFont font;
};

// The state of one playing: the picture's mapping into the rectangle and its objects.
class Player {
public:
    Player(DeviceContext &dc, const Rect &bounds, const Rect &into) : dc_(dc), bounds_(bounds), into_(into) {
        // The target rectangle is the clip from the start, so a picture that sets no region of its
        // own still cannot draw outside it.
        dc_.SelectClipRect(&into_);
    }
    void Play(std::uint32_t type, const std::uint8_t *record, std::uint32_t size);

private:
    // At least 1, so that an empty or reversed rectangle in the header does not make the fit
    // factors divide by zero or turn negative.
    static std::int32_t Span(std::int32_t from, std::int32_t to) { return std::max(to - from, 1); }
    // Device units of the picture per logical unit.
    double LogicalX() const {
        // In text mode one logical unit is one device unit. Otherwise a window extent of 1000 on a
        // viewport extent of 500 gives 0.5, and a window extent of zero counts as a factor of 1.
        return mapped_ && windowExtent_.cx != 0 ? double(viewportExtent_.cx) / windowExtent_.cx : 1;
    }
    double LogicalY() const {
        return mapped_ && windowExtent_.cy != 0 ? double(viewportExtent_.cy) / windowExtent_.cy : 1;
    }
    // Pixels of the rectangle per device unit of the picture.
    double FitX() const { return double(into_.right - into_.left) / Span(bounds_.left, bounds_.right + 1); }
    // The bounds include their last row, hence the + 1: rows 0 to 99 are 100 rows, and a target
    // 200 pixels high gives a factor of 2.
    double FitY() const { return double(into_.bottom - into_.top) / Span(bounds_.top, bounds_.bottom + 1); }
    // Pixels of the rectangle per logical unit.
    double ScaleX() const { return std::abs(LogicalX() * FitX()); }
    // Opposite signs in the extents flip an axis, which matters for positions only; sizes take the
    // magnitude.
    double ScaleY() const { return std::abs(LogicalY() * FitY()); }
    // Points far outside the rectangle stay far outside, within a band the context walks quickly.
    static std::int32_t Guard(double v) {
        // The clamp comes before the conversion, because converting a double beyond the 32-bit
        // range is undefined.
        return std::int32_t(std::clamp(std::round(v), -GuardBand, GuardBand));
    }
    // With a logical factor of 1, a viewport origin of 0, bounds starting at 10, a fit of 2 and a
    // target starting at 5, x = 20 lands on 5 + (20 - 10) * 2 = 25.
    Point Map(const U_POINTL &p) const {
        return {Guard(into_.left + (p.x * LogicalX() + viewportOrigin_.x - bounds_.left) * FitX()),
                Guard(into_.top + (p.y * LogicalY() + viewportOrigin_.y - bounds_.top) * FitY())};
    }
    Rect Map(const U_RECTL &r) const {
        const Point a = Map(point32_set(r.left, r.top));
        const Point b = Map(point32_set(r.right, r.bottom));
        return {a.x, a.y, b.x, b.y};
    }
    // A size scaled as the picture is, and no larger than the rectangle.
    std::int32_t Scaled(std::int32_t v, double scale) const {
        const double limit = std::max(into_.right - into_.left, into_.bottom - into_.top);
        // The limit holds for both signs, as a font height may be negative: -12 at scale 2 gives
        // -24 where the rectangle is large enough.
        return std::int32_t(std::round(std::clamp(v * scale, -limit, limit)));
    }
    std::int32_t PenWidth(std::int32_t width) const {
        const std::int32_t scaled = Scaled(width, (ScaleX() + ScaleY()) / 2);
        // Width 0 is the context's one-pixel pen, so whatever scales to 1 or less uses it: 3 units
        // at scale 0.4 round to 1 and give 0.
        return scaled <= 1 ? 0 : scaled;
    }

    // A handle that is created again replaces its earlier object.
    void Create(std::uint32_t handle, PictureObject object) { objects_[handle] = std::move(object); }
    void Select(std::uint32_t handle);
    void SelectFont(const LogFont &font);
    void Rectangle(const U_RECTL &box);
    void Text(const std::uint8_t *record, std::uint32_t size);
    void Bits(const std::uint8_t *record, std::uint32_t size);
    void Clip(const std::uint8_t *record, std::uint32_t size);

    DeviceContext &dc_;
    Rect bounds_;
    Rect into_;
    bool mapped_ = false;
    U_SIZEL windowExtent_{1, 1};
    U_SIZEL viewportExtent_{1, 1};
    U_POINTL viewportOrigin_{0, 0};
    // Pens are stored with their width already in pixels, scaled by the mapping in force when they
    // were created; fonts keep their logical size and are scaled at each selection.
    std::map<std::uint32_t, PictureObject> objects_;
};

void Player::Select(std::uint32_t handle) {
    if (handle & StockObject) {
        // Stock handles that are neither one of these pens nor in the brush range, such as the
        // stock fonts, leave the selection as it is.
        if (handle == U_NULL_PEN || handle == U_BLACK_PEN || handle == U_WHITE_PEN)
            dc_.SelectPen(handle == U_NULL_PEN ? NullPen
                                               : PenSpec{false, 0, handle == U_WHITE_PEN ? 0xFFFFFFu : 0});
        else if (handle <= U_NULL_BRUSH)
            dc_.SelectBrush(StockBrush(handle));
        return;
    }
    const auto found = objects_.find(handle);
    // An unknown or deleted handle keeps the current object selected.
    if (found == objects_.end())
        return;
    const PictureObject &object = found->second;
    if (object.kind == PictureObject::Pen)
        dc_.SelectPen(object.pen);
    else if (object.kind == PictureObject::Brush)
        dc_.SelectBrush(object.brush);
    else
        SelectFont(object.font);
}

// The font's height and width scaled as the picture is; a letter is never taller than the rectangle.
void Player::SelectFont(const LogFont &font) {
    LogFont scaled = font;
    const auto scale = [this](std::int32_t v, double factor) {
        const std::int32_t s = Scaled(v, factor);
        // Zero in a logical font asks for a default size, so a size that rounds to zero becomes 1
        // with its sign kept: -3 at factor 0.1 gives -1. A size given as 0 stays 0.
        return v != 0 && s == 0 ? (v < 0 ? -1 : 1) : s;
    };
    scaled.height = scale(font.height, ScaleY());
    scaled.width = scale(font.width, ScaleX());
    dc_.SelectFont(dc_.Fonts().Create(scaled));
}

// With a pen the outline runs along the rectangle's last row and column inside it; without one only
// the inside is filled.
void Player::Rectangle(const U_RECTL &box) {
    const Rect r = Map(box);
    // The context has no call that reads its pen, so a null pen is selected to learn the current
    // one, which goes straight back. The brush below is found the same way.
    const PenSpec pen = dc_.SelectPen(NullPen);
    dc_.SelectPen(pen);
    if (pen.null) {
        const BrushSpec brush = dc_.SelectBrush(NullBrush);
        dc_.SelectBrush(brush);
        dc_.FillRect({r.left, r.top, r.right - 1, r.bottom - 1}, brush);
        return;
    }
    // A box mapped to 0 to 10 gets its corners at 0 and 9.
    const Point corners[] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    dc_.Polygon(corners, 4);
}

void Player::Text(const std::uint8_t *record, std::uint32_t size) {
    const auto fields = FixedPart<U_EMREXTTEXTOUTW>(record, size);
    if (!fields)
        return;
    const U_EMRTEXT &text = fields->emrtext;
    // The offset is checked first, so the subtraction cannot wrap, and dividing the rest avoids
    // doubling a huge count. A record of 100 bytes with text at 76 has room for 24 / 2 = 12
    // characters.
    if (text.offString > size || text.nChars > (size - text.offString) / 2)
        return;
    std::string bytes;
    for (std::uint32_t i = 0; i < text.nChars; ++i) {
        std::uint16_t c = 0;
        std::memcpy(&c, record + text.offString + 2 * i, 2);
        // Each 16-bit unit is converted by itself, so a character stored as a surrogate pair comes
        // out as two question marks.
        bytes += char(UnicodeToCp1252(c));
    }
    dc_.TextOut(Map(text.ptlReference), bytes);
}

// A 24-bit bitmap as the metafile device writes it, each pixel of the scaled block that falls in the
// rectangle taken from the nearest one of the source.
void Player::Bits(const std::uint8_t *record, std::uint32_t size) {
    const auto fields = FixedPart<U_EMRBITBLT>(record, size);
    // A block transfer without a source bitmap, such as a plain fill, has no bitmap header to read
    // and draws nothing here.
    if (!fields || fields->cbBmiSrc < sizeof(U_BITMAPINFOHEADER) || fields->offBmiSrc > size ||
        size - fields->offBmiSrc < sizeof(U_BITMAPINFOHEADER) || fields->cDest.x <= 0 || fields->cDest.y <= 0)
        return;
    U_BITMAPINFOHEADER info;
    std::memcpy(&info, record + fields->offBmiSrc, sizeof info);
    const std::int64_t width = info.biWidth;
    // Widened before the sign is dropped, because the lowest 32-bit height has no positive 32-bit
    // counterpart.
    const std::int64_t rows = std::abs(std::int64_t(info.biHeight));
    // Rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take up 16.
    const std::int64_t stride = (width * 3 + 3) / 4 * 4;
    if (info.biBitCount != 24 || info.biCompression != U_BI_RGB || width <= 0 || rows == 0 ||
        fields->offBitsSrc > size || stride * rows > std::int64_t(size - fields->offBitsSrc))
        return;
    const auto end = [](std::int32_t from, std::int32_t extent) {
        // Added in 64 bits and held at the largest 32-bit value, so a block far to the right does
        // not wrap round to a negative edge.
        return std::int32_t(std::min<std::int64_t>(std::int64_t(from) + extent, INT32_MAX));
    };
    const Rect dest = Map(U_RECTL{fields->Dest.x, fields->Dest.y, end(fields->Dest.x, fields->cDest.x),
                                  end(fields->Dest.y, fields->cDest.y)});
    // Only the visible part gets a bitmap, so its size is bounded by the target however far the
    // block is enlarged.
    const Rect shown{std::max(dest.left, into_.left), std::max(dest.top, into_.top),
                     std::min(dest.right, into_.right), std::min(dest.bottom, into_.bottom)};
    // Passing this test also means that the destination has a positive width and height, which the
    // divisions below rely on.
    if (shown.left >= shown.right || shown.top >= shown.bottom)
        return;
    gdi::Bitmap block(shown.right - shown.left, shown.bottom - shown.top);
    const std::uint8_t *bits = record + fields->offBitsSrc;
    for (std::int32_t y = shown.top; y < shown.bottom; ++y) {
        // Measured from the whole destination, not from its visible part, so clipping does not
        // shift the image. With 4 source rows on 8 pixel rows, row 5 reads 5 * 4 / 8 = 2 rows
        // below the source origin.
        const std::int64_t sy =
            fields->Src.y + std::int64_t(y - dest.top) * fields->cDest.y / (dest.bottom - dest.top);
        std::uint32_t *row = block.Row(y - shown.top);
        for (std::int32_t x = shown.left; x < shown.right; ++x) {
            const std::int64_t sx =
                fields->Src.x + std::int64_t(x - dest.left) * fields->cDest.x / (dest.right - dest.left);
            // Places outside the source keep the zero that a new surface starts with and are
            // copied as black.
            if (sx < 0 || sx >= width || sy < 0 || sy >= rows)
                continue;
            // Rows bottom-up unless the height is negative; blue, green, red.
            const std::uint8_t *p = bits + (info.biHeight > 0 ? rows - 1 - sy : sy) * stride + sx * 3;
            row[x - shown.left] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
    }
    dc_.BitBlt({shown.left, shown.top}, block.Width(), block.Height(), block, {0, 0});
}

// The region's bounding rectangle, inside the picture's; no region: the picture's rectangle.
void Player::Clip(const std::uint8_t *record, std::uint32_t size) {
    const auto fields = FixedPart<U_EMREXTSELECTCLIPRGN>(record, size);
    if (!fields)
        return;
    if (fields->cbRgnData < sizeof(U_RGNDATAHEADER)) {
        dc_.SelectClipRect(&into_);
        return;
    }
    const Rect r = Map(fields->RgnData[0].rdh.rclBounds);
    // Cut down to the target, so that a region reaching beyond the picture does not open the rest
    // of the context to drawing.
    const Rect clip{std::max(r.left, into_.left), std::max(r.top, into_.top), std::min(r.right, into_.right),
                    std::min(r.bottom, into_.bottom)};
    dc_.SelectClipRect(&clip);
}

// Carries out one record. A record too short for its fields changes nothing, a type without a case
// is ignored, and the playing goes on either way.
void Player::Play(std::uint32_t type, const std::uint8_t *record, std::uint32_t size) {
    switch (type) {
    // The mapping records only store their values, and the factors are worked out anew at each
    // use. Mode, extents and origin may therefore come in any order before the drawing they
    // govern.
    case U_EMR_SETMAPMODE:
        if (const auto r = FixedPart<U_EMRSETMAPMODE>(record, size))
            mapped_ = r->iMode != U_MM_TEXT;
        break;
    case U_EMR_SETWINDOWEXTEX:
        if (const auto r = FixedPart<U_EMRSETWINDOWEXTEX>(record, size))
            windowExtent_ = r->szlExtent;
        break;
    case U_EMR_SETVIEWPORTEXTEX:
        if (const auto r = FixedPart<U_EMRSETVIEWPORTEXTEX>(record, size))
            viewportExtent_ = r->szlExtent;
        break;
    case U_EMR_SETVIEWPORTORGEX:
        if (const auto r = FixedPart<U_EMRSETVIEWPORTORGEX>(record, size))
            viewportOrigin_ = r->ptlOrigin;
        break;
    case U_EMR_CREATEPEN:
        if (const auto r = FixedPart<U_EMRCREATEPEN>(record, size)) {
            // PenSpec knows only null, width and colour, so dashed styles come out as solid lines.
            // Brushes are treated alike: each style but the null one becomes a plain colour.
            const bool null = (r->lopn.lopnStyle & U_PS_STYLE_MASK) == U_PS_NULL;
            Create(r->ihPen, {PictureObject::Pen,
                              {null, PenWidth(r->lopn.lopnWidth.x), Colour(r->lopn.lopnColor)},
                              {},
                              {}});
        }
        break;
    case U_EMR_CREATEBRUSHINDIRECT:
        if (const auto r = FixedPart<U_EMRCREATEBRUSHINDIRECT>(record, size))
            Create(r->ihBrush,
                   {PictureObject::Brush, {}, {r->lb.lbStyle == U_BS_NULL, Colour(r->lb.lbColor)}, {}});
        break;
    case U_EMR_EXTCREATEFONTINDIRECTW:
        if (const auto r = FixedPart<FontRecord>(record, size)) {
            const U_LOGFONT &f = r->font;
            LogFont font{f.lfHeight,         f.lfWidth,
                         f.lfEscapement,     f.lfOrientation,
                         f.lfWeight,         f.lfItalic,
                         f.lfUnderline,      f.lfStrikeOut,
                         f.lfCharSet,        f.lfOutPrecision,
                         f.lfClipPrecision,  f.lfQuality,
                         f.lfPitchAndFamily, {}};
            // A name that fills the whole field has no terminating zero, so the field's size ends
            // the loop as well.
            for (std::size_t i = 0; i < U_LF_FACESIZE && f.lfFaceName[i]; ++i)
                font.face += char(UnicodeToCp1252(f.lfFaceName[i]));
            Create(r->ihFont, {PictureObject::Font, {}, {}, font});
        }
        break;
    case U_EMR_SELECTOBJECT:
        if (const auto r = FixedPart<U_EMRSELECTOBJECT>(record, size))
            Select(r->ihObject);
        break;
    case U_EMR_DELETEOBJECT:
        if (const auto r = FixedPart<U_EMRDELETEOBJECT>(record, size))
            objects_.erase(r->ihObject);
        break;
    case U_EMR_SETTEXTCOLOR:
        if (const auto r = FixedPart<U_EMRSETTEXTCOLOR>(record, size))
            dc_.SetTextColor(Colour(r->crColor));
        break;
    case U_EMR_SETBKCOLOR:
        if (const auto r = FixedPart<U_EMRSETBKCOLOR>(record, size))
            dc_.SetBkColor(Colour(r->crColor));
        break;
    case U_EMR_SETBKMODE:
        if (const auto r = FixedPart<U_EMRSETBKMODE>(record, size))
            dc_.SetBkMode(r->iMode == U_TRANSPARENT ? BkMode::Transparent : BkMode::Opaque);
        break;
    case U_EMR_SETROP2:
        // Modes other than these two draw as a plain copy.
        if (const auto r = FixedPart<U_EMRSETROP2>(record, size))
            dc_.SetRop2(r->iMode == U_R2_XORPEN     ? Rop2::XorPen
                        : r->iMode == U_R2_MERGEPEN ? Rop2::MergePen
                                                    : Rop2::Copy);
        break;
    case U_EMR_SETTEXTALIGN:
        if (const auto r = FixedPart<U_EMRSETTEXTALIGN>(record, size)) {
            // The baseline and centre values contain all the bits of their groups and so serve as
            // masks. An alignment of 14 leaves 8 of the vertical bits, bottom, and 6 of the
            // horizontal ones, centre.
            const std::uint32_t v = r->iMode & U_TA_BASELINE;
            const std::uint32_t h = r->iMode & U_TA_CENTER;
            dc_.SetTextAlign(v == U_TA_BASELINE ? TextVertical::Baseline
                             : v == U_TA_BOTTOM ? TextVertical::Bottom
                                                : TextVertical::Top,
                             h == U_TA_CENTER  ? TextHorizontal::Centre
                             : h == U_TA_RIGHT ? TextHorizontal::Right
                                               : TextHorizontal::Left);
        }
        break;
    case U_EMR_MOVETOEX:
        if (const auto r = FixedPart<U_EMRMOVETOEX>(record, size))
            dc_.MoveTo(Map(r->ptl));
        break;
    case U_EMR_LINETO:
        if (const auto r = FixedPart<U_EMRLINETO>(record, size))
            dc_.LineTo(Map(r->ptl));
        break;
    case U_EMR_SETPIXELV:
        if (const auto r = FixedPart<U_EMRSETPIXELV>(record, size))
            dc_.SetPixel(Map(r->ptlPixel), Colour(r->crColor));
        break;
    case U_EMR_ELLIPSE:
        if (const auto r = FixedPart<U_EMRELLIPSE>(record, size))
            dc_.Ellipse(Map(r->rclBox));
        break;
    case U_EMR_RECTANGLE:
        if (const auto r = FixedPart<U_EMRRECTANGLE>(record, size))
            Rectangle(r->rclBox);
        break;
    case U_EMR_ARC:
        if (const auto r = FixedPart<U_EMRARC>(record, size))
            dc_.Arc(Map(r->rclBox), Map(r->ptlStart), Map(r->ptlEnd));
        break;
    case U_EMR_POLYGON:
        if (const auto r = FixedPart<U_EMRPOLYGON>(record, size)) {
            // FixedPart has made sure that the record is longer than this offset, so the
            // subtraction cannot wrap. The points start at byte 28, which gives a record of 60
            // bytes room for 4.
            const std::uint32_t room = (size - offsetof(U_EMRPOLYGON, aptl)) / sizeof(U_POINTL);
            if (r->cptl == 0 || r->cptl > room)
                break;
            std::vector<Point> corners;
            for (std::uint32_t i = 0; i < r->cptl; ++i) {
                U_POINTL p;
                std::memcpy(&p, record + offsetof(U_EMRPOLYGON, aptl) + i * sizeof(U_POINTL), sizeof p);
                corners.push_back(Map(p));
            }
            dc_.Polygon(corners.data(), int(corners.size()));
        }
        break;
    case U_EMR_EXTSELECTCLIPRGN:
        Clip(record, size);
        break;
    case U_EMR_BITBLT:
        Bits(record, size);
        break;
    case U_EMR_EXTTEXTOUTW:
        Text(record, size);
        break;
    default:
        break;
    }
}

// Cairo calls this for each piece of the PNG. An exception must not pass through its C code, so
// running out of memory is answered as a status, which makes the write fail.
cairo_status_t AppendBytes(void *closure, const unsigned char *data, unsigned int length) {
    try {
        auto *bytes = static_cast<std::vector<std::uint8_t> *>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc &) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

// The bitmap's pixels as a PNG file's bytes; none when they cannot be encoded.
std::vector<std::uint8_t> PngOf(const Bitmap &image) {
    std::vector<std::uint8_t> bytes;
    // Completes drawing that Cairo may still hold back before the pixels are read.
    cairo_surface_flush(image.Surface());
    // A write that fails midway may already have appended part of the file, hence the clearing.
    if (cairo_surface_write_to_png_stream(image.Surface(), AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

} // namespace

// Builds the value from its highest byte down, whatever the machine's byte order: 20 45 4D 46
// gives 0x464D4520. Callers make sure that four bytes exist at the offset.
std::int32_t EnhancedMetafile::I32(std::uint32_t at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes_[at + std::uint32_t(i)];
    return std::int32_t(v);
}

// Accepts the bytes only when the header and the chain of records agree, so that Play and Png can
// use the stored offsets and the header fields without checking them again.
std::optional<EnhancedMetafile> EnhancedMetafile::FromBytes(std::vector<std::uint8_t> bytes) {
    EnhancedMetafile picture;
    picture.bytes_ = std::move(bytes);
    const std::vector<std::uint8_t> &b = picture.bytes_;
    // The size test comes first because the header reads after it, the furthest at byte 52, depend
    // on it.
    if (b.size() < HeaderBytes || b.size() > 0x7FFFFFFFu || picture.I32(0) != U_EMR_HEADER ||
        std::uint32_t(picture.I32(40)) != Signature || std::uint32_t(picture.I32(48)) != b.size())
        return std::nullopt;
    for (std::uint32_t at = 0; at < b.size();) {
        const std::uint32_t size = std::uint32_t(picture.I32(at + 4));
        // A size must cover the type and size fields, be a multiple of four and fit into what is
        // left. The minimum of 8 also moves the walk forward each time, so it ends.
        if (size < 8 || size % 4 != 0 || size > b.size() - at)
            return std::nullopt;
        picture.records_.push_back({std::uint32_t(picture.I32(at)), at, size});
        at += size;
        // The next turn reads a type and a size, which a rest of fewer than 8 bytes could not
        // hold.
        if (at < b.size() && b.size() - at < 8)
            return std::nullopt;
    }
    // The header states the number of records at byte 52, and the last one must be the end record.
    if (picture.records_.size() != std::uint32_t(picture.I32(52)) ||
        picture.records_.back().type != U_EMR_EOF)
        return std::nullopt;
    return picture;
}

void EnhancedMetafile::Play(DeviceContext &dc, const Rect &into) const {
    // Each playing gets a new Player, so it starts with the default mapping and an empty object
    // table.
    Player player(dc, {I32(8), I32(12), I32(16), I32(20)}, into);
    for (const Record &r : records_) {
        const std::uint8_t *record = bytes_.data() + r.offset;
        // A record that the library's check rejects is skipped, and the others still play.
        if (U_emf_record_safe(reinterpret_cast<const char *>(record)))
            player.Play(r.type, record, r.size);
    }
}

std::vector<std::uint8_t> EnhancedMetafile::Png(FontSystem &fonts) const {
    // Both edges belong to the picture, so 0 to 99 is 100 pixels. The sum is made in 64 bits
    // because edges far apart would overflow 32.
    const std::int64_t width = std::int64_t(I32(16)) - I32(8) + 1;
    const std::int64_t height = std::int64_t(I32(20)) - I32(12) + 1;
    if (width < 1 || height < 1 || width > MaxPngSide || height > MaxPngSide)
        return {};
    const Rect whole{0, 0, std::int32_t(width), std::int32_t(height)};
    Bitmap image(whole.right, whole.bottom);
    // There is no first row when the surface could not be created, for instance for lack of
    // memory.
    if (!image.Row(0))
        return {};
    {
        // The inner block ends this context before the pixels are encoded.
        ImageDC dc(image, fonts);
        // A new surface is black, so the page is painted white before the records draw on it.
        dc.FillRect(whole, {false, 0xFFFFFF});
        Play(dc, whole);
    }
    return PngOf(image);
}

} // namespace gdi
