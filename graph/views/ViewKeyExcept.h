#pragma once

#include "kernel/core/TVRExcept.h"

// "Viewport key": a key or a new redraw request abandons the picture being drawn, and the redraw
// ends as interrupted.
class ViewKeyExcept : public TVRExcept {
public:
    ViewKeyExcept();
};
