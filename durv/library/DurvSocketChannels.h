#pragma once

#include <cstdint>

class DurvValue;

// The five socket channels of DURV programs ("sopen", "sclose", "sread", "swrite"). Channel c uses
// TCP port 3333 + c with one raw byte stream carrying the typed-value stream; the client's first
// word is the handshake word. Channels live from "sopen" to "sclose", across "new" and "restore".
class DurvSocketChannels {
public:
    static constexpr int32_t Count = 5;
    static constexpr int BasePort = 3333;

    static int32_t Open(const DurvValue &mode, const DurvValue &channel);
    static int32_t Close(const DurvValue &channel);
    static int32_t Read(const DurvValue &array, const DurvValue &count, const DurvValue &channel);
    static int32_t Write(const DurvValue &array, const DurvValue &count, const DurvValue &channel);
};
