#pragma once

#include "durv/ranges/RangeElement.h"
#include "durv/tables/Table2List.h"
#include "graph/charts/AxesPlotItem.h"
#include "graph/charts/HistLocPlotItem.h"
#include "graph/charts/HistoryPlotItem.h"
#include "graph/charts/TablePlotItem.h"
#include "graph/durvplot/DurvFunctionPlotItem.h"
#include "graph/items/PlotItemPrototypes.h"
#include "gui/controls/ListBox.h"
#include "gui/items/PlotItemPage.h"
#include "gui/items/PlotItemPages.h"
#include "gui/ranges/RangeDialog.h"
#include "tests/gui/dialogs/DialogFit.h"
#include "tests/gui/views/camera/Window3DViewList.h"
#include "tests/modelgui/ModelGuiFixture.h"

#include <functional>
#include <string>

// A program's dialogs with the font and unit it draws them with, over a view and the model's state.
struct DialogFitFixture : ModelGuiFixture {
    Window3DViewList views;
    ModelView *view = nullptr;

    DialogFitFixture() {
        MdiGuiManager::MeasureDialogFont(Client());
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
        view->Redraw();
    }
    ~DialogFitFixture() override { views.Reset(); }

    // Checks the dialog that the run opens, then ends it with Cancel's code.
    void Check(const std::string &name, const std::function<void()> &run) {
        Then([name] {
            DialogPage &page = Open();
            dialogfit::ExpectReadable(page, name);
            page.End(0);
        });
        run();
    }

    // The range dialog over one element of every registered kind, each element's editor in turn.
    void CheckEveryRangeEditor() {
        Range range;
        for (std::int32_t i = 0; i < RangeElementPrototypeCount(); ++i)
            range.Add(NewRangeElement(RangeElementPrototype(i)->TypeId()));
        Then([&] {
            RangeDialog &dialog = static_cast<RangeDialog &>(Open());
            for (std::int32_t line = 0; line < range.Count(); ++line) {
                dynamic_cast<ListBox *>(dialog.Control(103))->SetInt(line);
                dialog.OnCommand(103, dialog.Control(103), line, 1);
                dialogfit::ExpectReadable(dialog, std::string("Range, ") + range.ElementAt(line)->Name());
            }
            dialog.End(0);
        });
        RunRangeDialog(range, nullptr);
    }

    // The page of every registered kind on a new item of its kind; the graphics' own kinds are
    // registered as the program registers them, the model's by the caller.
    void CheckEveryPlotItemPage() {
        static Table2List tables;
        static TablePlotItem table(tables, nullptr, true);
        static HistoryPlotItem history(*state.histories, nullptr, true);
        static AxesPlotItem axes(nullptr, true);
        static HistLocPlotItem locations(*state.histories, nullptr, true);
        for (PlotItemPage *page : PlotItemPageList()) {
            PlotItem *prototype = PlotItemPrototypes::Instance().Find(page->TypeId());
            // A DURV function's item is made for its function, which the page does not need.
            std::unique_ptr<PlotItem> item = page->TypeId() == DurvFunctionPlotItem::Type
                                                 ? std::make_unique<DurvFunctionPlotItem>(view)
                                             : prototype ? prototype->CreateDefault(view)
                                                         : nullptr;
            ASSERT_NE(item, nullptr) << page->TypeId();
            Check("Modify " + std::string(item->Name().Text()) + " PlotItem",
                  [&] { page->Modify(nullptr, *item); });
        }
    }
};
