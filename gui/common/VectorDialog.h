#pragma once

#include "gui/dialogs/DialogPage.h"

#include <array>
#include <cstddef>

using IntVector = std::array<std::int32_t, 3>;
using IntVector2 = std::array<std::int32_t, 2>;

// "Enter a Vector": Axes integers (three, or two in the plane), each raised to its minimum and then
// lowered to its maximum as it is typed (so the maximum wins when it lies below the minimum).
template <std::size_t Axes> class VectorDialogOf : public DialogPage {
public:
    using Value = std::array<std::int32_t, Axes>;

    VectorDialogOf();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // On OK the value takes the page's vector and the answer is true.
    bool Run(::Window *owner, Value &value, const Value &minimum, const Value &maximum);

private:
    Value value_{};
    Value minimum_{};
    Value maximum_{};
};

using VectorDialog = VectorDialogOf<3>;
using VectorDialog2D = VectorDialogOf<2>;

bool RunVectorDialog(::Window *owner, IntVector &value, const IntVector &minimum, const IntVector &maximum);
bool RunVectorDialog(::Window *owner, IntVector2 &value, const IntVector2 &minimum,
                     const IntVector2 &maximum);
