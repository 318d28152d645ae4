#pragma once

#include "gui/windows/WindowProcs.h"

// Begins painting the window and ends it when it goes out of scope, which validates what was
// painted. Nothing for no native window.
class PaintScope {
public:
    explicit PaintScope(ui::WindowId hwnd) : hwnd_(hwnd) {
        if (hwnd_)
            Layer()->BeginPaint(hwnd_, info_);
    }
    ~PaintScope() {
        if (hwnd_)
            Layer()->EndPaint(hwnd_, info_);
    }
    PaintScope(const PaintScope &) = delete;
    PaintScope &operator=(const PaintScope &) = delete;

private:
    ui::WindowId hwnd_;
    ui::PaintInfo info_;
};
