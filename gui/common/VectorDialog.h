#pragma once

#include "gui/dialogs/DialogPage.h"

#include <array>

using IntVector = std::array<std::int32_t, 3>;

// "Enter a Vector": three integers, each raised to its minimum and then lowered to its maximum as
// it is typed (so the maximum wins when it lies below the minimum).
class VectorDialog : public DialogPage {
public:
    VectorDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // On OK the value takes the page's vector and the answer is true.
    bool Run(::Window *owner, IntVector &value, const IntVector &minimum, const IntVector &maximum);

private:
    IntVector value_{};
    IntVector minimum_{};
    IntVector maximum_{};
};

bool RunVectorDialog(::Window *owner, IntVector &value, const IntVector &minimum, const IntVector &maximum);
