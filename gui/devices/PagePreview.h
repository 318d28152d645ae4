#pragma once

#include "graph/area/DeviceGeometry.h"

class Window;

// A plot's rectangle on its paper, in inches from the paper's left and bottom edges.
struct PlotInches {
    double left;
    double bottom;
    double right;
    double top;
};

struct PreviewRects {
    DeviceRect paper;
    DeviceRect plot;
};

// The paper of width x height inches as large as fits into the area at its aspect, centred, and the
// plot mapped onto it (corners truncated).
PreviewRects PreviewGeometry(const DeviceRect &area, double width, double height, const PlotInches &plot);
// Clears the area, fills the paper white and outlines the plot in black.
void DrawPagePreview(Window &area, double width, double height, const PlotInches &plot);
