#pragma once

#include "gui/dialogs/DialogPage.h"

#include <vector>

class CreateMenuList;
class ModelView;
class PlotItem;

// The page that edits the options of one kind of plot item: its colours, alias and active flag;
// the families built on it add theirs. It works on a copy of the item given back on OK, and makes
// new items of its kind.
class PlotItemPage : public DialogPage {
public:
    PlotItemPage();
    ~PlotItemPage() override;

    DialogBody &Build() override;
    void AddOkCancel() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    virtual std::int32_t TypeId() = 0;
    // The page's entry in a view window's "~Add" menu, in its group when it names one; nothing for a
    // page without an entry.
    virtual void AddToCreateMenu(CreateMenuList &list);
    // A new item of the kind for the view, from its prototype; the flag is the menu entry's.
    virtual std::unique_ptr<PlotItem> CreateItem(ModelView *view, std::int32_t flag);

    // Edits a copy of the item; OK gives it back and marks the view changed.
    bool Modify(::Window *owner, PlotItem &item);
    // Group null: the entry stands alone. The texts must outlive the page.
    void SetMenuEntry(const char *group, const char *label);

protected:
    PlotItem &Item() const { return *edited_; }

private:
    std::int32_t SwatchCount() const;

    std::unique_ptr<PlotItem> edited_;
    const char *menuGroup_ = nullptr;
    const char *menuLabel_ = nullptr;
};

// The pages in registration order.
std::vector<PlotItemPage *> &PlotItemPageList();
PlotItemPage *FindPlotItemPage(std::int32_t typeId);
// The list emptied, then every registered page's entries in registration order.
void BuildCreateMenuList(CreateMenuList &list);
// The item's page runs; without one the user is told so and the answer is true.
bool RunPlotItemPage(::Window *owner, PlotItem &item);
