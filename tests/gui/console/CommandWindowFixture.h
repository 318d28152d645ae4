#pragma once

#include "gui/console/ConsoleWindow.h"
#include "gui/console/GuiTerminal.h"
#include "gui/console/TextListWindow.h"
#include "tests/gui/GuiFixture.h"

#include <string>
#include <vector>

// The program's command window made by the manager, its terminal the console's.
struct CommandWindowFixture : GuiFixture {
    void SetUp() override { manager.CreateCommandWindow(); }

    ConsoleWindow &Window() { return *static_cast<ConsoleWindow *>(console.GetTerminal()->Window()); }
    TextListWindow &Pane() { return *Window().Pane(); }
    // Newest first, the first n lines.
    std::vector<std::string> Newest(std::size_t n) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < n && i < Pane().Lines().size(); ++i)
            texts.emplace_back(Pane().Lines()[i].text.Text());
        return texts;
    }
};
