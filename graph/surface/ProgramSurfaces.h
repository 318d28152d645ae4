#pragma once

class GraphicsWindow;
class ScreenDevice;

// The two program-wide surfaces, made by the program's assembly: the pane every hardcopy is drawn
// through, and the screen window. None until set.
GraphicsWindow *HardcopyPane();
void SetHardcopyPane(GraphicsWindow *pane);
ScreenDevice *ScreenWindow();
void SetScreenWindow(ScreenDevice *screen);
