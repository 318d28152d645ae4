#pragma once

#include "durv/ranges/Range.h"
#include "gui/dialogs/DialogPage.h"

class ListBox;
class RangeElementGui;

// "Create or Modify a Range": the range's elements in a list, "~Add" and "~Remove", the name, and
// right of them the editor of the selected element. Works on a copy given back on OK.
class RangeDialog : public DialogPage {
public:
    RangeDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK: the range becomes the edited copy, stored as a named range when it has a name.
    bool Run(Range &range, ::Window *owner);

    // Detaches the editor of the element selected so far and attaches that of the element.
    void SelectElement(RangeElement *element, std::int32_t index);
    // The selected element's line shows its name anew.
    void RefreshElementLine();
    std::int32_t EditorOrigin() const { return editorOrigin_; }
    const Range &Edited() const { return range_; }

private:
    ListBox *Elements() const;
    void AddElement();
    void RemoveElement();

    Range range_;
    std::int32_t selected_ = -1;
    std::int32_t editorOrigin_ = 0;
    RangeElement *element_ = nullptr;
    RangeElementGui *editor_ = nullptr;
};

// Edits the range in a dialog of its own; true for OK.
bool RunRangeDialog(Range &range, ::Window *owner);

// "Range Elements": every element kind by name; the kind chosen on OK, the current element on
// Cancel.
const RangeElement *PickRangeElement(const RangeElement *current, ::Window *owner);
