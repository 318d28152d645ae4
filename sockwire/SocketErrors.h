#pragma once

#include "sockwire/SocketExcept.h"

// The socket error codes of the library's texts, from the system's error numbers.
int SocketErrorCode(int errorNumber);
int AddressErrorCode(int addrInfoError);

// The operation name with the text of the calling thread's last system error.
SocketExcept SystemError(const char *name);
