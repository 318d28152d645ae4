#include "kernel/app/UserCode.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

namespace {
const ErrorMessage ModeOffText("C++ UWC mode not available");
const ErrorMessage MissingClassText("Saved user-written cpp code does not exist");
} // namespace

void UserCode::Save(File &stream) { stream.WriteI32(0); }

void UserCode::Restore(File &stream) {
    const std::int32_t count = stream.ReadI32();
    if (count <= 0)
        return;
    if (!ModeOn())
        throw TVRExcept(ModeOffText.Text());
    // No class id can name a registered class.
    throw TVRExcept(MissingClassText.Text());
}
