/*
 * Builds the texts of socket exceptions in a fixed array inside the exception object, so making
 * one allocates no string and what() can hand out the array directly. A numeric code is looked up
 * in a constant table, and a code without an entry is written in decimal instead.
 */
#include "sockwire/SocketExcept.h"

#include <cstdio>
#include <cstring>

namespace {

struct CodeText {
    int code;
    const char *text;
};

constexpr CodeText codeTexts[] = {
    {6, "Invalid handle"},
    {8, "Not enough memory"},
    {87, "Handle count invalid"},
    {10014, "Inalid memory address"},
    {10022, "Invalid socket/address"},
    {10024, "No more sockets available"},
    {10035, "Operation would block thread"},
    {10037, "Connect already in progress"},
    {10038, "Invalid socket descriptor"},
    {10041, "Protocol wrong type"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10047, "Not support for address family"},
    {10048, "Address in use"},
    {10049, "Address not available"},
    {10050, "Network subsystem failure"},
    {10052, "Remote host reset"},
    {10053, "Connection aborted"},
    {10054, "Connection reset"},
    {10055, "No buffer space available"},
    {10056, "Connection already established"},
    {10057, "Socket is not connected"},
    {10058, "Socket has been shut down"},
    {10060, "Timed out"},
    {10061, "Connection refused"},
    {10065, "Host cannot be reached"},
    {10093, "Sockets not initialized"},
    {11001, "Host not found"},
    {11002, "Host not found - try again"},
    {11003, "Nonrecoverable error"},
    {11004, "No data of requested type"},
};

} // namespace

// The text goes in as an argument and not as the format, so a percent sign in it stays literal.
// Anything beyond 255 characters is cut off.
SocketExcept::SocketExcept(const char *text_) { std::snprintf(text, sizeof text, "%s", text_); }

// With the name "recv", code 10055 gives "recv : No buffer space available", while 10099, which
// has no entry, gives "recv : 10099".
SocketExcept::SocketExcept(const char *name, int code) {
    if (const char *known = CodeText(code))
        std::snprintf(text, sizeof text, "%s : %s", name, known);
    else
        std::snprintf(text, sizeof text, "%s : %d", name, code);
}

const char *SocketExcept::CodeText(int code) {
    for (const auto &entry : codeTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}
