#pragma once

#include "graph/ModelViewList.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "graph/views/ModelView.h"
#include "gui/controls/Control.h"
#include "gui/items/PlotItemPage.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <functional>

constexpr std::int32_t TestType = 151;

// A model-space item with every option of the scaled page and a chosen number of colours.
class TestItem : public ModelPlotItem {
public:
    TestItem(ModelView *view, std::int32_t colors) : ModelPlotItem(view), colors_(colors) {}
    std::int32_t TypeId() override { return TestType; }
    String Name() override { return String("test"); }
    std::int32_t MaxColors() override { return colors_; }
    bool HasMaximum() override { return true; }
    bool HasRange() override { return true; }
    bool HasId() override { return true; }
    bool HasCuttingPlane() override { return true; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestItem>(view, colors_);
    }

private:
    std::int32_t colors_;
};

// A page family given the test kind.
template <class Base> class KindPage : public Base {
public:
    std::int32_t TypeId() override { return TestType; }
};

// A model view to hold the items, and the open page driven by its control ids.
struct PlotItemPageFixture : DialogFixture {
    ModelViewList views;
    ModelView *view = nullptr;

    PlotItemPageFixture() {
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
        view->Redraw();
    }
    static DialogPage &Open() { return OpenDialogList().back()->Page(); }
    static void Press(std::int32_t id, std::int32_t value2 = 0, std::int32_t value4 = 0) {
        Open().OnCommand(id, Open().Control(id), value2, value4);
    }
    static void Type(std::int32_t id, const char *text) {
        Open().Control(id)->SetText(String(text));
        Press(id);
    }
    static bool Enabled(std::int32_t id) { return Open().Control(id)->IsEnabled(); }
    // The page modifies the item: the steps run in it, then the button ends it.
    bool Modify(PlotItemPage &page, PlotItem &item, std::function<void()> steps, std::int32_t button = 1) {
        Then(std::move(steps));
        Then([button] { Press(button); });
        return page.Modify(nullptr, item);
    }
};
