#pragma once

#include "gui/views/ViewMdiWindow.h"

// The program's view window: F5 in it starts a long run of the model.
class AppViewWindow : public ViewMdiWindow {
public:
    using ViewMdiWindow::ViewMdiWindow;

    bool HandleKey(std::int32_t key) override;
};
