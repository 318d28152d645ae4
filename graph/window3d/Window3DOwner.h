#pragma once

#include "graph/style/Color.h"
#include "graph/subwindows/ViewWindowHost.h"
#include "kernel/core/String.h"
#include "kernel/maths/Vec3f.h"

// What a three-dimensional window asks of the view it draws for, beyond what every sub-window asks:
// whether drawing must stop, its foreground colour, its caption's lines, its depth flag, its items'
// largest dimension and the model's extent. The host part is virtual: a model view is the host of
// all its sub-windows and the owner of its plot window at once.
class Window3DOwner : public virtual ViewWindowHost {
public:
    // Display lists must sort again.
    virtual void MarkDepthStale() = 0;
    // The largest dimension (0, 2 or 3) of the view's plot items.
    virtual int MaxDimension() = 0;
    // Minimum x, y, z and maximum x, y, z; a minimum x of 1e19 or more when there is none.
    virtual Box3f ModelExtent() = 0;
    // Raises when drawing must stop.
    virtual void CheckInterrupt() = 0;
    virtual Color Foreground() = 0;
    virtual void PushStatus(const String &line) = 0;
    virtual void PopStatus() = 0;
    // A caption line in the first column, and one in the second.
    virtual void WriteCaptionLine(const String &text) = 0;
    virtual void WriteCaptionSecondColumn(const String &text) = 0;
};
