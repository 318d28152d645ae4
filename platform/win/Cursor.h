#pragma once

#include "platform/gdi/Rect.h"

namespace win {

enum class CursorShape { Arrow, Cross, SizeAll, Wait, SizeWE, SizeNS, SizeNWSE, SizeNESW, IBeam };

// The mouse cursor. It is shown while its display count is not negative.
class Cursor {
public:
    virtual ~Cursor() = default;
    // The display count up by one.
    virtual void Show() = 0;
    // The display count down by one.
    virtual void Hide() = 0;
    virtual void SetShape(CursorShape shape) = 0;
    // In screen coordinates.
    virtual void SetPos(gdi::Point point) = 0;
    virtual gdi::Point GetPos() = 0;
};

} // namespace win
