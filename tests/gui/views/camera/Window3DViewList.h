#pragma once

#include "graph/ModelViewList.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"

#include <memory>

// A view list whose views draw through a three-dimensional plot window, as the programs' views do.
class Window3DViewList : public ModelViewList {
public:
    ViewBase *NewView() override {
        auto *view = new View3D(this);
        view->CreateSubWindows();
        return view;
    }

private:
    struct View3D : ModelView {
        using ModelView::ModelView;
        std::unique_ptr<PlotWindow> NewPlotWindow() override { return std::make_unique<Window3D>(this); }
    };
};
