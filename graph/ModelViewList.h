#pragma once

#include "graph/ViewList1.h"

class ModelView;
class ViewKey;

// The view list of model views: "plot" adds, modifies, removes, moves, copies and clears the plot
// items of the current view, "print plot item" lists them, and the views redraw after every command.
class ModelViewList : public ViewList1 {
public:
    ViewBase *NewView() override;
    void AfterCommand() override;
    // The view of the key, made when no view has it, takes the source's settings, its plot items,
    // both, or nothing.
    ModelView &CopyView(ModelView &source, const ViewKey &key, bool settings, bool items);

protected:
    int PlotItemCommand(Command &command, Console &console) override;
    int PrintItems(Command &command, Console &console) override;

private:
    ModelView &CurrentModelView();
    void Copy(Command &command, Console &console);
};
