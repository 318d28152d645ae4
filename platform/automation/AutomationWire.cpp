/*
 * Encodes and decodes the fields of the automation protocol and moves whole frames over a stream
 * socket. WireWriter builds larger fields from U8, and WireReader passes each read through Take,
 * which checks the bounds. WireSend and WireReceive add and check the frame head, looping over
 * partial transfers until the frame is complete or the connection fails.
 */
#include "platform/automation/AutomationWire.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

WireWriter &WireWriter::U8(std::uint8_t value) {
    bytes.push_back(value);
    return *this;
}

WireWriter &WireWriter::U16(std::uint16_t value) {
    // The low byte goes first: 0x1234 is stored as 34 12, and the wider fields build on this
    // order.
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

WireWriter &WireWriter::U32(std::uint32_t value) {
    return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
}

WireWriter &WireWriter::F64(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
}

WireWriter &WireWriter::Text(const std::string &text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

bool WireReader::Take(size_t count) {
    // Compares with what is left instead of adding to `position`, which could overflow. With 10
    // bytes and `position` 8, Take(4) finds 2 left and fails.
    if (!ok || bytes.size() - position < count) {
        ok = false;
        return false;
    }
    position += count;
    return true;
}

// Take has already moved `position` past the field, so the field is read backwards from it.
std::uint8_t WireReader::U8() { return Take(1) ? bytes[position - 1] : 0; }

std::uint16_t WireReader::U16() {
    if (!Take(2))
        return 0;
    return static_cast<std::uint16_t>(bytes[position - 2] | bytes[position - 1] << 8);
}

std::uint32_t WireReader::U32() {
    // The low half is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    const std::uint32_t low = U16();
    return low | static_cast<std::uint32_t>(U16()) << 16;
}

double WireReader::F64() {
    const std::uint64_t low = U32();
    const std::uint64_t bits = low | static_cast<std::uint64_t>(U32()) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string WireReader::Text() {
    const std::uint32_t size = U32();
    // The size is checked before a string is built, so a false count allocates nothing.
    if (!Take(size))
        return {};
    return std::string(bytes.begin() + static_cast<long>(position - size),
                       bytes.begin() + static_cast<long>(position));
}

namespace {

bool SendAll(int socket, const std::uint8_t *data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // could end the process.
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool ReceiveAll(int socket, std::uint8_t *data, size_t size) {
    while (size > 0) {
        const ssize_t got = recv(socket, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed its side, even if part of the frame has arrived.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

bool WireSend(int socket, WireOp op, const std::vector<std::uint8_t> &payload) {
    if (payload.size() + 4 > WireMaxCallFrame)
        return false;
    WireWriter frame;
    // The length counts the operation but not itself: a payload of 6 bytes gives length 10 and 14
    // bytes on the wire.
    frame.U32(static_cast<std::uint32_t>(payload.size() + 4)).U32(static_cast<std::uint32_t>(op));
    std::vector<std::uint8_t> bytes = frame.Bytes();
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return SendAll(socket, bytes.data(), bytes.size());
}

bool WireReceive(int socket, std::uint32_t &op, std::vector<std::uint8_t> &payload, std::uint32_t maxFrame) {
    std::vector<std::uint8_t> head(8);
    if (!ReceiveAll(socket, head.data(), head.size()))
        return false;
    WireReader reader(head);
    const std::uint32_t length = reader.U32();
    op = reader.U32();
    // Below 4, `length - 4` would wrap to a huge size; the upper limit also holds before the
    // payload is allocated.
    if (length < 4 || length > maxFrame)
        return false;
    payload.assign(length - 4, 0);
    return ReceiveAll(socket, payload.data(), payload.size());
}
