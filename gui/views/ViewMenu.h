#pragma once

#include "gui/menus/WindowMenu.h"

class CreateMenuList;
class View;

// The menu bar of a view window: the view's file and edit commands, its plot items and the "~Add"
// entries, each kind's entry page.
class ViewMenu : public WindowMenu {
public:
    explicit ViewMenu(View *view) : view_(view) {}

    void Build() override;
    bool OnPopup(std::int32_t id) override;
    bool OnCommand(std::int32_t id) override;
    // Each entry (and its children, depth first) under the parent with the next id, its type id as
    // tag and its flag as value.
    void AppendCreateEntries(std::int32_t parentId, const CreateMenuList &list);
    std::int32_t LastAddId() const { return lastAddId_; }

private:
    void FillFilePopup();
    void FillItemsPopup();
    void FillAddPopup();
    bool FixedCommand(std::int32_t id);
    void Print();
    void Close();
    void CopyToClipboard();
    void Reset();
    void ExportSettings();
    void EditCamera();
    void EditCuttingPlane();
    bool PlotItemCommand(std::int32_t id);
    // The kind's page makes the item and edits it; OK adds it to the view.
    void AddPlotItem(std::int32_t typeId, std::int32_t flag);

    View *view_;
    std::int32_t lastAddId_ = 0xE000;
};
