/*
 * Passes the text of its own message to the base exception.
 */
#include "graph/views/ViewKeyExcept.h"

#include "kernel/core/Message.h"

namespace {
const ErrorMessage ViewportKeyText("Viewport key");
} // namespace

ViewKeyExcept::ViewKeyExcept() : TVRExcept(ViewportKeyText.Text()) {}
