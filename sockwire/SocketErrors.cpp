/*
 * Translates errno and getaddrinfo failures into the Winsock-style numbers that are handed to
 * SocketExcept. A value without a mapping is passed on unchanged. SystemError reads errno itself,
 * so it must be called straight after the failing call, before anything else can overwrite errno.
 */
#include "sockwire/SocketErrors.h"

#include <cerrno>
#include <netdb.h>

int SocketErrorCode(int errorNumber) {
    switch (errorNumber) {
    case EBADF:
        return 6;
    case ENOMEM:
        return 8;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EWOULDBLOCK:
        return 10035;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EPROTOTYPE:
        return 10041;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    // A write to a connection the peer has dropped can fail with either value, so both give one
    // code.
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return 10065;
    default:
        return errorNumber;
    }
}

int AddressErrorCode(int addrInfoError) {
    switch (addrInfoError) {
    case EAI_NONAME:
        return 11001;
    case EAI_AGAIN:
        return 11002;
    case EAI_FAIL:
        return 11003;
    case EAI_NODATA:
        return 11004;
    case EAI_MEMORY:
        return 8;
    // EAI_SYSTEM means the cause is in errno, which must still be untouched since getaddrinfo
    // returned.
    case EAI_SYSTEM:
        return SocketErrorCode(errno);
    default:
        return addrInfoError;
    }
}

SocketExcept SystemError(const char *name) { return SocketExcept(name, SocketErrorCode(errno)); }
