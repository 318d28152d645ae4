#pragma once

#include <cstdint>
#include <vector>

#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"

class File;

// A named, numbered list of (x, y) points, read back as a piecewise-linear function. Every change
// fires the change notifier with the table's id.
class Table : public ListNode {
public:
    struct Point {
        double x;
        double y;
    };
    struct Bounds {
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    };

    Table() = default;
    Table(int32_t id, const String &name) : name_(name), id_(id) {}

    void Restore(File &stream) override;
    void Save(File &stream) override;

    int32_t Id() const { return id_; }
    const String &Name() const { return name_; }
    void SetName(const String &name);
    int32_t Count() const { return int32_t(points_.size()); }
    // (0, 0) outside the points.
    Point At(int32_t i) const;
    // The point where the last interpolation stopped, -1 for none.
    int32_t Cursor() const { return cursor_; }
    Bounds Extent() const;

    // Interpolated y; no extrapolation below the first point, the last y beyond the last.
    double ValueAt(double x);
    void Append(double x, double y);
    // Sorted insert; a point within 1e-14 times x (x itself, not its magnitude) is replaced.
    void Insert(double x, double y);
    // i below 0 does nothing; beyond the end the gap is filled with (0, 0) points first.
    void SetPoint(int32_t i, double x, double y);
    void SetX(int32_t i, double x);
    void SetY(int32_t i, double y);
    void Erase();
    // Stable in x.
    void Sort();
    // The first line names the table; then the point count, the x step and the points (x y pairs
    // when the step is 0, else y values at step multiples). A short file raises File::ReadExcept
    // and keeps the points read.
    void ReadFile(File &file);

    Notifier &Changes() { return changes_; }

private:
    void Changed();
    // Grows the points up to index i with (0, 0) points.
    void Reach(int32_t i);

    std::vector<Point> points_;
    String name_ = String("UnNamed");
    int32_t id_ = 0;
    int32_t cursor_ = -1;
    Notifier changes_;
};
