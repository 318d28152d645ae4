#pragma once

#include "gui/controls/Control.h"

// Makes the control object of a kind and its native window under the parent, which is also its
// focus delegate; none for a kind without a control (the spacer, and numbers that name no kind).
Control *CreateControl(NativeWindow *parent, std::uint8_t kind, std::int32_t id, const DeviceRect &rect,
                       const String &text, std::uint32_t flags);
