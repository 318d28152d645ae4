/*
 * Holds what the element editors share: placing controls in the range dialog, moving numbers
 * between controls and element, and the two flag boxes. Attach stores the dialog and the element
 * before Build, because the other helpers work through those two pointers. The list at the end
 * links element types to editors, and the range dialog searches it by type id.
 */
#include "gui/ranges/RangeElementGui.h"

#include "durv/ranges/RangeElement.h"
#include "gui/controls/Control.h"
#include "gui/ranges/RangeDialog.h"

namespace {
enum : std::int32_t { NotBox = 110, AnyBox = 111 };
constexpr const char *AxisLabels[] = {"X: ", "Y: ", "Z: "};
} // namespace

void RangeElementGui::Attach(RangeDialog &dialog, RangeElement &element) {
    dialog_ = &dialog;
    element_ = &element;
    Build();
}

void RangeElementGui::Add(std::uint8_t kind, std::int32_t id, std::int32_t x, std::int32_t y,
                          std::int32_t width, const char *text, std::uint32_t flags, std::int32_t height) {
    dialog_->AddControl(kind, id, dialog_->EditorOrigin() + x, y, width, height, String(text), flags);
}

void RangeElementGui::AddVector(std::int32_t first, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t count) {
    // Ids and rows advance together: from id 121 at y 35, the third edit is 123 at y 75. The count
    // must not exceed the three labels.
    for (std::int32_t i = 0; i < count; ++i)
        Add(KindLabelledEdit, first + i, x, y + 20 * i, width, AxisLabels[i], 1);
}

void RangeElementGui::Show(std::int32_t id, double value) { dialog_->SetFloat(id, value); }

double RangeElementGui::Read(std::int32_t id) const { return dialog_->GetFloat(id); }

void RangeElementGui::AddNotAny() {
    Add(KindCheckBox, NotBox, 0, 0, 60, "~Not", 3);
    Add(KindCheckBox, AnyBox, 70, 0, 60, "Any", 0);
    dialog_->SetInt(NotBox, element_->notFlag);
    dialog_->SetInt(AnyBox, element_->anyFlag);
}

void RangeElementGui::RemoveNotAny() { dialog_->RemoveControls(NotBox, AnyBox); }

bool RangeElementGui::OnNotAny(std::int32_t id) {
    if (id != NotBox && id != AnyBox)
        return false;
    std::uint8_t &flag = id == NotBox ? element_->notFlag : element_->anyFlag;
    // The element's own flag is flipped and then shown, so the box follows the element.
    flag = !flag;
    dialog_->SetInt(id, flag);
    return true;
}

bool RangeElementGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    return OnNotAny(id);
}

std::vector<RangeElementGui *> &RangeElementGuiList() {
    // Constructed on the first call, so it can be used at any point of start-up. It holds plain
    // pointers and does not own the editors.
    static std::vector<RangeElementGui *> list;
    return list;
}

RangeElementGui *FindRangeElementGui(std::int32_t typeId) {
    for (RangeElementGui *editor : RangeElementGuiList())
        if (editor->TypeId() == typeId)
            return editor;
    return nullptr;
}
