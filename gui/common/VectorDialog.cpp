/*
 * Runs a modal page with one integer edit per axis, for vectors of two or three components. Run
 * copies the value and its limits into the page, SetValues fills the edits, OnCommand limits what
 * is typed and stores it, and Run copies the vector back only after OK. The RunVectorDialog
 * overloads pick the axis count from the array type and make a fresh dialog for each call.
 */
#include "gui/common/VectorDialog.h"

namespace {
constexpr std::int32_t FirstEdit = 10;

template <std::size_t Axes>
bool RunDialog(::Window *owner, std::array<std::int32_t, Axes> &value,
               const std::array<std::int32_t, Axes> &minimum, const std::array<std::int32_t, Axes> &maximum) {
    VectorDialogOf<Axes> dialog;
    return dialog.Run(owner, value, minimum, maximum);
}

} // namespace

template <std::size_t Axes> VectorDialogOf<Axes>::VectorDialogOf() : DialogPage(String("Enter a Vector")) {}

template <std::size_t Axes> DialogBody &VectorDialogOf<Axes>::Build() {
    const char *const labels[] = {"~X: ", "~Y: ", "~Z: "};
    // Each axis takes a row of 20 units, so the buttons lie at 40 for two axes and at 60 for
    // three. The labels allow at most three axes.
    const std::int32_t buttons = std::int32_t(20 * Axes);
    for (std::int32_t i = 0; i < std::int32_t(Axes); ++i)
        AddControl(KindLabelledEdit, FirstEdit + i, 0, 20 * i, 200, 15, String(labels[i]), 3);
    AddControl(KindPushButton, 1, 10, buttons, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 110, buttons, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

template <std::size_t Axes> void VectorDialogOf<Axes>::SetValues() {
    for (std::size_t i = 0; i < Axes; ++i)
        SetInt(FirstEdit + std::int32_t(i), value_[i]);
    DialogPage::SetValues();
}

template <std::size_t Axes>
bool VectorDialogOf<Axes>::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                     std::int32_t value4) {
    if (id >= FirstEdit && id < FirstEdit + std::int32_t(Axes) && control) {
        const std::size_t i = std::size_t(id - FirstEdit);
        // With limits 5 and 10, a typed 12 is stored and shown as 10, and a typed 2 as 5.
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

template <std::size_t Axes>
bool VectorDialogOf<Axes>::Run(::Window *owner, Value &value, const Value &minimum, const Value &maximum) {
    // The fields must be set before RunModal, since the page reads them while it runs. The
    // starting value is not limited here.
    value_ = value;
    minimum_ = minimum;
    maximum_ = maximum;
    if (RunModal(owner) != 1)
        return false;
    value = value_;
    return true;
}

// The member functions are defined in this source file, not in the header, so an axis count used
// elsewhere needs its own instantiation here.
template class VectorDialogOf<2>;
template class VectorDialogOf<3>;

bool RunVectorDialog(::Window *owner, IntVector &value, const IntVector &minimum, const IntVector &maximum) {
    return RunDialog(owner, value, minimum, maximum);
}

bool RunVectorDialog(::Window *owner, IntVector2 &value, const IntVector2 &minimum,
                     const IntVector2 &maximum) {
    return RunDialog(owner, value, minimum, maximum);
}
