#pragma once

#include <cstdint>

class DurvValue;

// The one data file of DURV programs ("open", "close", "read", "write"), in text mode (one string a
// line) or binary mode (the typed-value stream after the handshake word). Results are the functions'
// status codes.
class DurvFile {
public:
    static int32_t Open(const DurvValue &name, const DurvValue &mode, const DurvValue &type);
    static void Close();
    static int32_t Read(const DurvValue &array, const DurvValue &count);
    static int32_t Write(const DurvValue &array, const DurvValue &count);
    // Lets the run time close the file when an error or ESC ends a DURV function.
    static void InstallHooks();
};
