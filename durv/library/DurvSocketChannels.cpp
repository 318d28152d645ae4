/*
 * Gives DURV programs a fixed set of numbered socket channels that carry typed values between two
 * programs. Open either listens for a peer or dials one, and keeps the socket in the channel's
 * slot once the connection is up; the dialling side sends a handshake word that the listening side
 * checks. Read and Write then pass arrays through DurvValueStream by way of small source and sink
 * adapters, and Close empties the slot. Waits for a peer or for data are cut into slices so that
 * ESC can interrupt them.
 */
#include "durv/library/DurvSocketChannels.h"

#include <memory>
#include <ostream>

#include "durv/library/DurvValueStream.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "sockwire/Socket.h"

namespace {

// Codes handed back to the DURV program. NotIntegers also covers a channel number out of range.
enum Status : int32_t { Done = 0, NotIntegers = 3, BadMode = 4, NoChannel = 9 };

// Waits on the main thread are taken in slices so that ESC can end them.
constexpr uint32_t Slice = 200;

// Each slot owns its socket and is null while the channel is closed. The index is not checked
// here, so it must have passed ValidChannel.
std::unique_ptr<Socket> &Channel(int32_t c) {
    static std::unique_ptr<Socket> channels[DurvSocketChannels::Count];
    return channels[c];
}

bool ValidChannel(int32_t c) { return c >= 0 && c < DurvSocketChannels::Count; }

void CheckEsc() {
    Console *console = Console::Instance();
    if (console && console->EscPressed())
        throw ESCInterrupt(true);
}

// The socket of a channel named by an argument taken as an integer; null when there is none.
Socket *Connected(const DurvValue &channel) {
    const int32_t c = channel.GetIntInRange(INT32_MIN, INT32_MAX);
    return ValidChannel(c) ? Channel(c).get() : nullptr;
}

// Exactly count bytes; false when the connection ended first.
bool ReceiveWhole(Socket &socket, uint8_t *bytes, int count) {
    for (;;) {
        // A zero return may mean only that the slice ran out, so the loop gives up when the socket
        // is no longer active and otherwise tries again after checking ESC.
        if (socket.Receive(bytes, static_cast<uint32_t>(count), 0, 0, Slice) != 0)
            return true;
        if (!socket.Active())
            return false;
        CheckEsc();
    }
}

class SocketSink : public DurvValueStream::Sink {
public:
    explicit SocketSink(Socket &socket_) : socket(socket_) {}
    void Put(const uint8_t *bytes, int count) override {
        socket.Send(bytes, static_cast<uint32_t>(count), 0);
    }

private:
    Socket &socket;
};

class SocketSource : public DurvValueStream::Source {
public:
    explicit SocketSource(Socket &socket_) : socket(socket_) {}
    bool Get(uint8_t *bytes, int count) override { return ReceiveWhole(socket, bytes, count); }

private:
    Socket &socket;
};

bool Accept(Socket &socket) {
    try {
        while (!socket.GetConnection(Slice))
            CheckEsc();
    } catch (const SocketExcept &) {
        return false;
    }
    return true;
}

bool HandshakeArrives(Socket &socket) {
    uint8_t word[4];
    return ReceiveWhole(socket, word, 4) && DurvValueStream::IsHandshake(word);
}

// Listens on the channel's port until a peer connects and sends the handshake word.
int32_t Serve(int32_t c) {
    std::ostream &out = *Console::Instance();
    out << Socket::GetHostName() << " Waiting for connection ..." << std::flush;
    Socket::Listen(DurvSocketChannels::BasePort + c);
    auto socket = std::make_unique<Socket>(1);
    try {
        if (!Accept(*socket)) {
            out << "\n *** Connection could not be made\n" << std::flush;
            return NoChannel;
        }
        out << " connection made!\n" << std::flush;
        if (!HandshakeArrives(*socket)) {
            out << " Bad data transfer .. cannot use channel \n" << std::flush;
            return NoChannel;
        }
    } catch (const ESCInterrupt &) {
        // An interrupted wait must not leave the port listening, so this comes before the
        // interrupt is passed on.
        Socket::StopListening();
        throw;
    }
    Socket::StopListening();
    // Stored only after the handshake, so a failed attempt leaves the channel empty.
    Channel(c) = std::move(socket);
    return Done;
}

int32_t Dial(int32_t c) {
    auto socket = std::make_unique<Socket>(1);
    if (!socket->Connect(nullptr, DurvSocketChannels::BasePort + c, 2500))
        return NoChannel;
    uint8_t word[4];
    DurvValueStream::HandshakeBytes(word);
    socket->Send(word, 4, 0);
    // The listening side waits for these four bytes before it accepts the channel, so they are
    // flushed at once.
    socket->Flush(0);
    Channel(c) = std::move(socket);
    return Done;
}

// Runs a transfer, raising the socket library's failures as the kernel's errors.
template <typename F> int32_t Transfer(F &&transfer) {
    try {
        return transfer();
    } catch (const SocketExcept &failure) {
        throw TVRExcept(failure.what());
    }
}

} // namespace

int32_t DurvSocketChannels::Open(const DurvValue &mode, const DurvValue &channel) {
    if (mode.type != DurvValue::TypeInt || channel.type != DurvValue::TypeInt ||
        !ValidChannel(channel.payload.i))
        return NotIntegers;
    if (mode.payload.i != 0 && mode.payload.i != 1)
        return BadMode;
    const int32_t c = channel.payload.i;
    // Empties the slot first, so opening a channel already in use replaces its connection.
    Close(channel);
    if (mode.payload.i == 1)
        return Transfer([c] { return Serve(c); });
    // A socket failure while dialling becomes status 9, whereas one that leaves Serve is raised as
    // an error by Transfer.
    try {
        return Dial(c);
    } catch (const SocketExcept &) {
        return NoChannel;
    }
}

int32_t DurvSocketChannels::Close(const DurvValue &channel) {
    if (channel.type != DurvValue::TypeInt || !ValidChannel(channel.payload.i))
        return NotIntegers;
    // Moving the socket out first leaves the channel empty even if closing throws. An empty
    // channel closes with status 0.
    std::unique_ptr<Socket> socket = std::move(Channel(channel.payload.i));
    if (socket)
        Transfer([&socket] {
            socket->Close();
            return Done;
        });
    return Done;
}

int32_t DurvSocketChannels::Read(const DurvValue &array, const DurvValue &count, const DurvValue &channel) {
    Socket *socket = Connected(channel);
    int32_t n = 0;
    // Without a connection or a usable count the result is -1, before the array is looked at.
    if (!socket || !DurvValueStream::TransferCount(count, n))
        return -1;
    DurvArray &values = DurvValueStream::TransferArray(array, n);
    return Transfer([&] {
        SocketSource source(*socket);
        return DurvValueStream::ReadValues(source, values, n);
    });
}

int32_t DurvSocketChannels::Write(const DurvValue &array, const DurvValue &count, const DurvValue &channel) {
    Socket *socket = Connected(channel);
    int32_t n = 0;
    if (!socket || !DurvValueStream::TransferCount(count, n))
        return -1;
    DurvArray &values = DurvValueStream::TransferArray(array, n);
    return Transfer([&] {
        SocketSink sink(*socket);
        DurvValueStream::WriteValues(sink, values, n);
        // Flushed once after the last value, so the peer is not left waiting for data still held
        // back on this side.
        socket->Flush(0);
        return Done;
    });
}
