#pragma once

#include "graph/area/DeviceGeometry.h"
#include "platform/gdi/EnhancedMetafile.h"

#include <optional>
#include <string>

class Window;

// An enhanced-metafile file read whole and checked, shown in a window.
class MetafilePicture {
public:
    // None when the file cannot be read or is no complete enhanced metafile.
    static std::optional<MetafilePicture> Read(const std::string &path);

    // The picture scaled into the rectangle of the window: drawn on a white bitmap of the rectangle's
    // size, which then covers the rectangle at once.
    void Play(Window &window, const DeviceRect &into) const;

private:
    explicit MetafilePicture(gdi::EnhancedMetafile metafile) : metafile_(std::move(metafile)) {}

    gdi::EnhancedMetafile metafile_;
};
