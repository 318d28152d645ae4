#pragma once

#include "durv/histories/HistoryHandler.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/DialogWindow.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelModule.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <string>
#include <utility>
#include <vector>

// The dialogs of the model program over an empty model, with the lines they queue.
struct ModelGuiFixture : DialogFixture {
    using Lines = std::vector<std::pair<std::string, int>>;

    ModelState &state = ModelState::Instance();

    ModelGuiFixture() { Clear(); }
    ~ModelGuiFixture() override { Clear(); }

    // The model's "new" keeps the ball limit and leaves the histories to their own processor.
    void Clear() {
        ModelModule().Reset();
        state.histories->Reset();
        state.histories->SetSampleInterval(10);
        state.maxBalls = 0;
    }

    Lines Posted() {
        Lines lines;
        while (manager.HasLine()) {
            std::uint8_t flag = 9;
            const String line = manager.PopLine(&flag);
            lines.emplace_back(line.Text(), flag);
        }
        return lines;
    }
    static DialogPage &Open() { return OpenDialogList().back()->Page(); }
    static void Press(std::int32_t id) { Open().OnCommand(id, Open().Control(id), 0, 0); }
    static void Type(std::int32_t id, const char *text) {
        Open().Control(id)->SetText(String(text));
        Press(id);
    }
    static bool Enabled(std::int32_t id) { return Open().Control(id)->IsEnabled(); }
    static std::string Text(std::int32_t id) { return Open().GetText(id).Text(); }
};
