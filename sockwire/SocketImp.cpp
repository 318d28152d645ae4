/*
 * Moves bytes between a connected socket and the per-channel buffers of one connection. With one
 * channel the stream is raw; with more, each run of bytes follows an 8-byte header of channel
 * number and length. FlushChannel drains an out-buffer through SendFrame and SendAll, while
 * ReadIncoming goes through ReadRaw or ReadFrame to Deliver, which fills the in-buffers. Both
 * directions hold the record's lock for the whole transfer. Faults leave as SocketExcept; End
 * stores such a text, and RaiseFault throws it later to whoever asks.
 */
#include "sockwire/SocketImp.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sockwire/SocketErrors.h"

namespace {

constexpr uint32_t SendPiece = 2048;
constexpr uint32_t ReadPiece = 1024;
constexpr int PieceWait = 5000;
// Pieces or frames read for one readiness before the other connections get their turn.
constexpr int ReadsPerTurn = 64;

// Writes the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0. GetWord
// is the inverse.
void PutWord(uint8_t *to, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const uint8_t *from) {
    // The top byte is widened to unsigned before the shift, since a value of 128 or more would not
    // fit a signed int.
    return from[0] | from[1] << 8 | from[2] << 16 | static_cast<uint32_t>(from[3]) << 24;
}

// Waits until the handle can take more bytes; a short wait in place of a busy retry.
void AwaitSendRoom(int handle) {
    pollfd entry{handle, POLLOUT, 0};
    poll(&entry, 1, 100);
}

} // namespace

// A request for zero channels is raised to one, so channel 0 exists in both arrays.
SocketImp::SocketImp(uint32_t channels_)
    : out(new Channel[channels_ ? channels_ : 1]), in(new Channel[channels_ ? channels_ : 1]),
      channels(channels_ ? channels_ : 1) {
    for (uint32_t c = 0; c < channels; ++c) {
        out[c].buffer.WaitLevel(OutLevel);
        out[c].tag = in[c].tag = c;
        // In-buffers start closed and are opened by OpenInBuffers.
        in[c].buffer.Close();
    }
}

SocketImp::~SocketImp() { delete[] name; }

void SocketImp::CheckChannel(uint32_t channel) const {
    if (channel >= channels)
        throw SocketExcept("Invalid buffer ID");
}

void SocketImp::OpenInBuffers() {
    for (uint32_t c = 0; c < channels; ++c)
        in[c].buffer.Open();
}

void SocketImp::CloseInBuffers() {
    for (uint32_t c = 0; c < channels; ++c)
        in[c].buffer.Close();
}

void SocketImp::FlushChannel(uint32_t channel) {
    CheckChannel(channel);
    std::lock_guard<std::recursive_mutex> hold(lock);
    // The size is taken once, so bytes added during the flush wait for the next one. With several
    // channels, 40,000,000 bytes leave as two frames of 16,777,216 and one of 6,445,568.
    for (uint32_t n = out[channel].buffer.Size(); n > 0;) {
        const uint32_t frame = channels > 1 ? std::min(n, MaxFrame) : n;
        SendFrame(channel, frame);
        n -= frame;
    }
}

void SocketImp::SendFrame(uint32_t channel, uint32_t length) {
    if (channels > 1) {
        uint8_t header[8];
        PutWord(header, channel);
        PutWord(header + 4, length);
        SendAll(header, sizeof header);
    }
    uint8_t piece[SendPiece];
    for (uint32_t left = length; left > 0;) {
        const uint32_t size = out[channel].buffer.RemoveNow(piece, std::min(left, SendPiece), 0);
        // A header may already have announced the full length, so running out of bytes here cannot
        // be passed over: the peer would take the next header for payload.
        if (size == 0)
            throw SocketExcept("RemoveNow");
        SendAll(piece, size);
        left -= size;
    }
}

void SocketImp::SendAll(const void *data, uint32_t length) {
    const auto *from = static_cast<const uint8_t *>(data);
    while (length > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return, where the default
        // would be a SIGPIPE that ends the process. A partial send just moves the pointer on.
        const ssize_t sent = send(handle, from, length, MSG_NOSIGNAL);
        if (sent > 0) {
            from += sent;
            length -= static_cast<uint32_t>(sent);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            AwaitSendRoom(handle);
        } else if (errno != EINTR) {
            throw SystemError("send");
        }
    }
}

bool SocketImp::ReadIncoming() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return channels == 1 ? ReadRaw() : ReadFrame();
}

bool SocketImp::ReadRaw() {
    uint8_t piece[ReadPiece];
    // At most 64 pieces of 1024 bytes, 65,536 in all, are taken in one turn. Running out of turns
    // returns true, because the connection is still open and the rest stays in the socket.
    for (int turn = 0; turn < ReadsPerTurn; ++turn) {
        const ssize_t got = recv(handle, piece, sizeof piece, 0);
        if (got > 0)
            Deliver(0, piece, static_cast<uint32_t>(got));
        else if (got == 0)
            return false;
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        else if (errno != EINTR)
            throw SystemError("recv");
    }
    return true;
}

// An empty socket between frames ends the turn, but a frame once begun is read to its end, with
// waits, because no half-read state is kept between calls.
bool SocketImp::ReadFrame() {
    for (int turn = 0; turn < ReadsPerTurn; ++turn) {
        uint8_t header[8];
        const ssize_t got = recv(handle, header, sizeof header, 0);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            if (errno == EINTR)
                continue;
            throw SystemError("recv");
        }
        // A header may arrive in pieces: gather the rest of it.
        if (got < 8 && !ReadWhole(header + got, static_cast<uint32_t>(8 - got)))
            return false;
        const uint32_t channel = GetWord(header);
        const uint32_t length = GetWord(header + 4);
        // Both header words come from the peer, so they are checked before the channel is used as
        // an index or the length as a loop count.
        if (channel >= channels)
            throw SocketExcept("Invalid buffer ID on incoming data");
        if (length > MaxFrame)
            throw SocketExcept("Invalid frame length on incoming data");
        uint8_t piece[ReadPiece];
        for (uint32_t left = length; left > 0;) {
            const uint32_t got = ReadSome(piece, std::min(left, ReadPiece));
            if (got == 0)
                return false;
            Deliver(channel, piece, got);
            left -= got;
        }
    }
    return true;
}

bool SocketImp::ReadWhole(void *destination, uint32_t length) {
    auto *to = static_cast<uint8_t *>(destination);
    while (length > 0) {
        const uint32_t got = ReadSome(to, length);
        if (got == 0)
            return false;
        to += got;
        length -= got;
    }
    return true;
}

uint32_t SocketImp::ReadSome(void *destination, uint32_t length) {
    for (;;) {
        const ssize_t got = recv(handle, destination, length, 0);
        if (got >= 0)
            return static_cast<uint32_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd entry{handle, POLLIN, 0};
            const int ready = poll(&entry, 1, PieceWait);
            if (ready == 0)
                throw SocketExcept("Communications timeout");
            if (ready < 0 && errno != EINTR)
                throw SystemError("recv");
        } else if (errno != EINTR) {
            throw SystemError("recv");
        }
    }
}

void SocketImp::Deliver(uint32_t channel, const void *data, uint32_t length) {
    Buffer &buffer = in[channel].buffer;
    // Comparing against the difference keeps the sum from overflowing; the callers pass at most
    // 1024 bytes, so the subtraction cannot wrap.
    if (buffer.Size() > MaxUnread - length)
        throw SocketExcept("recv", 10055);
    try {
        buffer.Add(data, length);
    } catch (const std::bad_alloc &) {
        throw SocketExcept("recv", 10055);
    }
}

void SocketImp::End(const char *text) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (text) {
        // The text is complete before the flag is set, so a thread that sees the flag in
        // RaiseFault also sees the whole text.
        std::snprintf(fault, sizeof fault, "%s", text);
        faulted = true;
    }
    closed = true;
    CloseInBuffers();
}

void SocketImp::RaiseFault() {
    // The exchange clears the flag in the same step as it reads it, so of several callers just one
    // gets the exception.
    if (faulted.exchange(false))
        throw SocketExcept(fault);
}
