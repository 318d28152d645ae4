#pragma once

#include <exception>

#include "sockwire/SockwireApi.h"

// The exception of every socket operation. Its text is an operation name alone, or the name,
// " : " and the text of a socket error code (the code in decimal when it has no text).
class SOCKWIRE_API SocketExcept : public std::exception {
public:
    explicit SocketExcept(const char *text);
    SocketExcept(const char *name, int code);

    const char *what() const noexcept override { return text; }
    // The text of a socket error code, or null outside the table.
    static const char *CodeText(int code);

private:
    char text[256];
};
