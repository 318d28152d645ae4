#pragma once

#include "graph/area/DeviceGeometry.h"
#include "kernel/core/String.h"

namespace gdi {
class Bitmap;
}
class Window;

// One of the program's bitmaps, found by name without letter case. The program holds two, the 16 x 16
// pictures "testbitmap" and "testbitmap2" of the axes page's buttons.
class BitmapResource {
public:
    // Forgets the held bitmap, then looks the name up; a missing one answers false, or with required
    // raises "Bitmap <name> not found".
    bool Load(const String &name, bool required);
    DeviceSize Size() const;
    // Copies the whole bitmap into the window's client area with its corner at the point.
    void Draw(Window &window, DevicePoint point) const;
    void Release() { bitmap_ = nullptr; }
    bool Exists() const { return bitmap_ != nullptr; }

private:
    const gdi::Bitmap *bitmap_ = nullptr;
};
