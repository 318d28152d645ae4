#include "gui/common/VectorDialog.h"

namespace {
constexpr std::int32_t FirstEdit = 10;
} // namespace

VectorDialog::VectorDialog() : DialogPage(String("Enter a Vector")) {}

DialogBody &VectorDialog::Build() {
    const char *const labels[] = {"~X: ", "~Y: ", "~Z: "};
    for (std::int32_t i = 0; i < 3; ++i)
        AddControl(KindLabelledEdit, FirstEdit + i, 0, 20 * i, 200, 15, String(labels[i]), 3);
    AddControl(KindPushButton, 1, 10, 60, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 110, 60, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void VectorDialog::SetValues() {
    for (std::int32_t i = 0; i < 3; ++i)
        SetInt(FirstEdit + i, value_[i]);
    DialogPage::SetValues();
}

bool VectorDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    if (id >= FirstEdit && id < FirstEdit + 3 && control) {
        const std::size_t i = std::size_t(id - FirstEdit);
        std::int32_t component = control->GetInt();
        if (component < minimum_[i])
            component = minimum_[i];
        if (component > maximum_[i])
            component = maximum_[i];
        value_[i] = component;
        control->SetInt(component);
    }
    return DialogPage::OnCommand(id, control, value2, value4);
}

bool VectorDialog::Run(::Window *owner, IntVector &value, const IntVector &minimum,
                       const IntVector &maximum) {
    value_ = value;
    minimum_ = minimum;
    maximum_ = maximum;
    if (RunModal(owner) != 1)
        return false;
    value = value_;
    return true;
}

bool RunVectorDialog(::Window *owner, IntVector &value, const IntVector &minimum, const IntVector &maximum) {
    VectorDialog dialog;
    return dialog.Run(owner, value, minimum, maximum);
}
