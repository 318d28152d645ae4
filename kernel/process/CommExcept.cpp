/*
 * Builds the messages of the process channel's exceptions. The constructors that take a number put
 * it into their template through Formatted and pass the finished text to CommExcept. The two Throw
 * functions raise a plain CommExcept, so a handler for one of the derived classes does not catch
 * them.
 */
#include "kernel/process/CommExcept.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"

#include <string>

namespace {

const ErrorMessage IllegalProcessText("Illegal or unexpected process ID (%1)");
const ErrorMessage UnexpectedHeaderText("Unexpect header ID received (%1)");
const ErrorMessage ConnectFailedText("Connection to process %1 failed");
const ErrorMessage BufferOverflowText("Communications buffer overflow");
const ErrorMessage AlreadyActiveText("Parallel communications already active");
const ErrorMessage IllegalCountText("Illegal number of processes specified");

String Formatted(const ErrorMessage &message, const char *argument) {
    return FormatMessageArgs(message.Text(), argument);
}

} // namespace

ProcessCommExcept::ProcessCommExcept(std::int32_t process)
    : CommExcept(Formatted(IllegalProcessText, IntToString(process).Text()).Text()) {}

// The type is printed unsigned: a header ID of -1 reads 4294967295.
IDCommExcept::IDCommExcept(std::int32_t type)
    : CommExcept(Formatted(UnexpectedHeaderText, std::to_string(std::uint32_t(type)).c_str()).Text()) {}

ConnectCommExcept::ConnectCommExcept(std::int32_t process)
    : CommExcept(Formatted(ConnectFailedText, IntToString(process).Text()).Text()) {}

BufferCommExcept::BufferCommExcept() : CommExcept(BufferOverflowText.Text()) {}

void ThrowAlreadyActive() { throw CommExcept(AlreadyActiveText.Text()); }

void ThrowIllegalCount() { throw CommExcept(IllegalCountText.Text()); }
