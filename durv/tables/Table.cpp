/*
 * Holds a table's points in a vector and interpolates between them. Append, SetPoint and SetX put
 * points where they are told, so the caller must keep x rising or call Sort before ValueAt gives
 * meaningful results. ValueAt leaves a cursor at the point where it stopped and the next call goes
 * on from there. Edits notify listeners; Restore does not.
 */
#include "durv/tables/Table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

namespace {

// 1e-14 held in single precision.
const double InsertTolerance = double(1e-14f);

} // namespace

void Table::Changed() { changes_.Fire(id_, nullptr); }

void Table::SetName(const String &name) {
    name_ = name;
    Changed();
}

Table::Point Table::At(int32_t i) const {
    return i >= 0 && i < Count() ? points_[std::size_t(i)] : Point{0.0, 0.0};
}

Table::Bounds Table::Extent() const {
    Bounds b;
    if (points_.empty())
        return b;
    // Starting from the first point keeps 0 out of the bounds when every point lies above or below
    // it.
    b = {points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const Point &p : points_) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

double Table::ValueAt(double x) {
    if (points_.empty())
        return 0.0;
    // Calls with rising x go on from the last point found; a smaller x, or the cursor -1 of a new
    // or erased table, starts again from the first.
    if (cursor_ < 0 || cursor_ >= Count() || x < points_[std::size_t(cursor_)].x)
        cursor_ = 0;
    if (x < points_[std::size_t(cursor_)].x)
        return points_[std::size_t(cursor_)].y;
    for (std::size_t i = std::size_t(cursor_) + 1; i < points_.size(); ++i) {
        const Point &c = points_[std::size_t(cursor_)];
        const Point &p = points_[i];
        // Here c.x <= x < p.x, so the divisor is above 0. Between (0, 0) and (10, 5), x = 4 gives
        // 0 + 4 / 10 * 5 = 2. Where two points share an x, the later one gives the value at that
        // x.
        if (x < p.x)
            return c.y + (x - c.x) / (p.x - c.x) * (p.y - c.y);
        cursor_ = int32_t(i);
    }
    return points_.back().y;
}

void Table::Append(double x, double y) {
    points_.push_back({x, y});
    Changed();
}

void Table::Insert(double x, double y) {
    const double tolerance = InsertTolerance * x;
    auto it = points_.begin();
    for (; it != points_.end(); ++it) {
        if (std::fabs(x - it->x) <= tolerance) {
            *it = {x, y};
            Changed();
            return;
        }
        if (x < it->x)
            break;
    }
    points_.insert(it, {x, y});
    Changed();
}

// A huge index may not fit in memory: MemExcept then ends the change with the table as it was.
void Table::Reach(int32_t i) {
    if (i < Count())
        return;
    try {
        // Reserving first means the resize below needs no new memory. With 2 points, index 4 makes
        // 5.
        points_.reserve(std::size_t(i) + 1);
    } catch (const std::bad_alloc &) {
        throw MemExcept();
    }
    points_.resize(std::size_t(i) + 1, Point{0.0, 0.0});
}

void Table::SetPoint(int32_t i, double x, double y) {
    if (i < 0)
        return;
    Reach(i);
    points_[std::size_t(i)] = {x, y};
    Changed();
}

void Table::SetX(int32_t i, double x) {
    if (i < 0)
        return;
    Reach(i);
    points_[std::size_t(i)].x = x;
    Changed();
}

void Table::SetY(int32_t i, double y) {
    if (i < 0)
        return;
    Reach(i);
    points_[std::size_t(i)].y = y;
    Changed();
}

void Table::Erase() {
    points_.clear();
    cursor_ = -1;
    Changed();
}

void Table::Sort() {
    // Points of equal x keep their order, which decides the value ValueAt gives there. The cursor
    // may stay, since ValueAt checks it against the point now at that index.
    std::stable_sort(points_.begin(), points_.end(),
                     [](const Point &a, const Point &b) { return a.x < b.x; });
    Changed();
}

void Table::ReadFile(File &file) {
    String line;
    file.ReadString(line, 0);
    name_ = line;
    String token;
    // Base 0 lets the count be written in hexadecimal or octal too: 010 means 8.
    const int32_t count = int32_t(std::strtol(file.ReadToken(token, String(), 0).Text(), nullptr, 0));
    const double step = std::strtod(file.ReadToken(token, String(), 0).Text(), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        // A step of 0.5 and a count of 3 give x = 0, 0.5 and 1. The points are added after those
        // the table already has.
        double x = step * i;
        if (step == 0.0)
            x = std::strtod(file.ReadToken(token, String(), 0).Text(), nullptr);
        const double y = std::strtod(file.ReadToken(token, String(), 0).Text(), nullptr);
        Append(x, y);
    }
    // Also announces the new name when the count is 0 and no Append has fired.
    Changed();
}

void Table::Save(File &stream) {
    WriteStringToStream(stream, name_);
    stream.WriteI32(id_);
    stream.WriteI32(Count());
    for (const Point &p : points_) {
        stream.WriteF64(p.x);
        stream.WriteF64(p.y);
    }
}

void Table::Restore(File &stream) {
    points_.clear();
    cursor_ = -1;
    ReadStringFromStream(stream, name_);
    id_ = stream.ReadI32();
    const int32_t count = stream.ReadI32();
    // Each point takes 16 bytes: a count the rest of the file cannot hold is a damaged file.
    stream.CheckCount(count, 16);
    for (int32_t i = 0; i < count; ++i) {
        const double x = stream.ReadF64();
        const double y = stream.ReadF64();
        points_.push_back({x, y});
    }
}
