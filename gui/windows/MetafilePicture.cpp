#include "gui/windows/MetafilePicture.h"

#include "graph/style/Color.h"
#include "gui/windows/Window.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace {

enum : std::uint32_t {
    RecordHeader = 1,
    RecordPolygon = 3,
    RecordEnd = 14,
    RecordMoveTo = 27,
    RecordSelectObject = 37,
    RecordCreatePen = 38,
    RecordDeleteObject = 40,
    RecordEllipse = 42,
    RecordRectangle = 43,
    RecordLineTo = 54
};
constexpr std::uint32_t Signature = 0x464D4520; // " EMF"
constexpr std::uint32_t HeaderBytes = 88;
// Stock objects have the high bit set.
constexpr std::uint32_t StockObject = 0x80000000u;

// Picture coordinates into the rectangle, each axis scaled on its own.
struct Scale {
    DeviceRect from;
    DeviceRect to;

    DevicePoint operator()(std::int32_t x, std::int32_t y) const {
        return {Map(x, from.left, from.right, to.left, to.right),
                Map(y, from.top, from.bottom, to.top, to.bottom)};
    }
    static std::int32_t Map(std::int32_t v, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return b == a ? c : std::int32_t(c + std::int64_t(v - a) * (d - c) / (b - a));
    }
};

} // namespace

std::int32_t MetafilePicture::I32(std::uint32_t at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes_[at + std::uint32_t(i)];
    return std::int32_t(v);
}

std::optional<MetafilePicture> MetafilePicture::Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    MetafilePicture picture;
    picture.bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::vector<std::uint8_t> &bytes = picture.bytes_;
    if (bytes.size() < HeaderBytes || bytes.size() > 0x7FFFFFFFu || picture.I32(0) != RecordHeader ||
        std::uint32_t(picture.I32(40)) != Signature || std::uint32_t(picture.I32(48)) != bytes.size())
        return std::nullopt;
    for (std::uint32_t at = 0; at < bytes.size();) {
        const std::uint32_t size = std::uint32_t(picture.I32(at + 4));
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at)
            return std::nullopt;
        picture.records_.push_back({std::uint32_t(picture.I32(at)), at, size});
        at += size;
        if (at < bytes.size() && bytes.size() - at < 8)
            return std::nullopt;
    }
    if (picture.records_.size() != std::uint32_t(picture.I32(52)) ||
        picture.records_.back().type != RecordEnd)
        return std::nullopt;
    picture.bounds_ = {picture.I32(8), picture.I32(12), picture.I32(16), picture.I32(20)};
    return picture;
}

void MetafilePicture::Play(Window &window, const DeviceRect &into) const {
    const Scale scale{bounds_, into};
    std::map<std::uint32_t, std::uint32_t> pens;
    const auto point = [&](std::uint32_t at) { return scale(I32(at), I32(at + 4)); };
    for (const Record &r : records_) {
        const std::uint32_t at = r.offset + 8;
        switch (r.type) {
        case RecordMoveTo:
            if (r.size >= 16)
                window.MoveTo(point(at));
            break;
        case RecordLineTo:
            if (r.size >= 16)
                window.LineTo(point(at));
            break;
        case RecordRectangle:
            if (r.size >= 24) {
                const DevicePoint a = point(at), b = point(at + 8);
                window.Rectangle({a.x, a.y, b.x - 1, b.y - 1});
            }
            break;
        case RecordEllipse:
            if (r.size >= 24) {
                const DevicePoint a = point(at), b = point(at + 8);
                window.Circle({(a.x + b.x) / 2, (a.y + b.y) / 2}, std::min(b.x - a.x, b.y - a.y) / 2);
            }
            break;
        case RecordPolygon: {
            const std::uint32_t count = r.size >= 28 ? std::uint32_t(I32(at + 16)) : 0;
            if (count == 0 || count > (r.size - 28) / 8)
                break;
            std::vector<DevicePoint> corners;
            for (std::uint32_t i = 0; i < count; ++i)
                corners.push_back(point(at + 20 + 8 * i));
            window.Polyline(corners.data(), std::int32_t(count), true);
            break;
        }
        case RecordCreatePen:
            if (r.size >= 28)
                pens[std::uint32_t(I32(at))] = std::uint32_t(I32(at + 16));
            break;
        case RecordSelectObject:
            if (r.size >= 12) {
                const std::uint32_t handle = std::uint32_t(I32(at));
                if (const auto pen = pens.find(handle); pen != pens.end() && !(handle & StockObject)) {
                    const std::uint32_t c = pen->second;
                    window.SetColor(Color{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0});
                }
            }
            break;
        case RecordDeleteObject:
            if (r.size >= 12)
                pens.erase(std::uint32_t(I32(at)));
            break;
        default:
            break;
        }
    }
}
