#pragma once

#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemList.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "tests/graph/RecordingDevice.h"

#include <memory>
#include <string>
#include <vector>

// A plot item of a settable type id and keyword with no options of its own; it logs its draws.
class TestPlotItem : public PlotItem {
public:
    TestPlotItem(ModelView *view, std::int32_t typeId, const char *keyword, bool prototype = false)
        : PlotItem(view, prototype), typeId_(typeId), keyword_(keyword) {}

    std::int32_t TypeId() override { return typeId_; }
    String Name() override { return String(keyword_) + " item"; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override {
        if (!command.HasMore(*position) || String(keyword_).CompareAbbrev(command.Token(*position)) != 0)
            return nullptr;
        ++*position;
        return CreateDefault(view);
    }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestPlotItem>(view, typeId_, keyword_);
    }
    void Draw() override {
        PlotItem::Draw();
        ++draws;
    }
    void Changed(int kind) override {
        changes.push_back(kind);
        ChangeLog().push_back(std::string(Alias().Text()) + std::to_string(kind));
    }
    // What every test item was told, "<alias><kind>", across items that are gone.
    static std::vector<std::string> &ChangeLog() {
        static std::vector<std::string> log;
        return log;
    }

    int draws = 0;
    std::vector<int> changes;

private:
    std::int32_t typeId_;
    const char *keyword_;
};

// The test prototypes, registered once a process: "wall" (the wall item's type id) and "grid".
inline void RegisterTestPlotItems() {
    static TestPlotItem wall(nullptr, PlotItemList::WallType, "wall", true);
    static TestPlotItem grid(nullptr, 102, "grid", true);
}

// A view with an optional plot window on a recording device and a caption that records its
// headings.
class TestView : public ModelView {
public:
    GraphicsWindow *PlotSurface() override { return window.get(); }
    void WriteCaptionHeading(std::uint32_t deviceColor, const String &line) override {
        headings.push_back(std::to_string(deviceColor) + " " + line.Text());
    }
    void AttachWindow() {
        window = std::make_unique<GraphicsWindow>(&device);
        window->SetDevice(&device);
    }

    RecordingDevice device;
    std::unique_ptr<GraphicsWindow> window;
    std::vector<std::string> headings;
};
