// Loopback traffic through the socket library: bulk throughput on one single-channel connection
// (target 150 MB/s or more) and small request/answer round trips (10,000 in under 2 s).

#include "sockwire/Socket.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace {

constexpr int BenchPort = 28490;

// A connected pair of single-channel sockets in this process.
struct Pair {
    // Listening has to start before Connect. Both ends are joined on one thread, so Connect must
    // return before GetConnection picks the connection up. Listening then stops, as the next Pair
    // uses the same port.
    Pair() {
        Socket::Listen(BenchPort, "127.0.0.1");
        client.Connect("127.0.0.1", BenchPort, 0);
        server.GetConnection(2000);
        Socket::StopListening();
    }
    Socket client, server;
};

// 200 << 20 is 209,715,200 bytes, exactly 3,200 blocks of 64 KB, so sender and receiver agree on
// the total.
void Bulk(benchmark::State &state) {
    const uint32_t total = 200u << 20;
    for (auto _ : state) {
        Pair pair;
        // Sending needs its own thread: on one thread, Send could block on full buffers with
        // nobody receiving.
        std::thread sender([&] {
            std::vector<uint8_t> block(64 * 1024, 1);
            for (uint32_t sent = 0; sent < total; sent += block.size())
                pair.client.Send(block.data(), static_cast<uint32_t>(block.size()), 0);
            pair.client.Flush(0);
        });
        std::vector<uint8_t> into(64 * 1024);
        // A call may bring less than a full buffer, so progress is counted by the bytes returned.
        for (uint32_t got = 0; got < total;)
            got += pair.server.Receive(into.data(), static_cast<uint32_t>(into.size()), 1, 0, 10000);
        sender.join();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}
BENCHMARK(Bulk)->Unit(benchmark::kMillisecond)->Iterations(1);

// The client waits for each 4-byte answer before its next 12-byte request, so the time is latency,
// not throughput. Both sides count the same number of trips, which lets the join finish.
void RoundTrips(benchmark::State &state) {
    const int trips = 10000;
    for (auto _ : state) {
        Pair pair;
        std::thread answerer([&] {
            char request[12];
            for (int i = 0; i < trips; ++i) {
                pair.server.Receive(request, 12, 0, 0, 10000);
                pair.server.Send(request, 4, 0);
                pair.server.Flush(0);
            }
        });
        char request[12] = {}, answer[4];
        for (int i = 0; i < trips; ++i) {
            pair.client.Send(request, 12, 0);
            pair.client.Receive(answer, 4, 0, 0, 10000);
        }
        answerer.join();
    }
}
BENCHMARK(RoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
