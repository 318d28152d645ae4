/*
 * Keeps two plain pointers shared by the whole program; setting one replaces the pointer and
 * neither closes nor deletes the former surface.
 */
#include "graph/surface/ProgramSurfaces.h"

namespace {
GraphicsWindow *hardcopyPane = nullptr;
ScreenDevice *screenWindow = nullptr;
} // namespace

GraphicsWindow *HardcopyPane() { return hardcopyPane; }

void SetHardcopyPane(GraphicsWindow *pane) { hardcopyPane = pane; }

ScreenDevice *ScreenWindow() { return screenWindow; }

void SetScreenWindow(ScreenDevice *screen) { screenWindow = screen; }
