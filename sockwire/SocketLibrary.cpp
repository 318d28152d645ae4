#include "sockwire/SocketLibrary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "sockwire/BlockPool.h"
#include "sockwire/SocketErrors.h"
#include "sockwire/SocketImp.h"

namespace {

constexpr int PollWait = 5000;
constexpr size_t ThreadStack = 64 * 1024;

// Locks are taken in the order list lock, socket lock, buffer lock, pool lock; the handshake lock
// is taken last and alone.
class Library {
public:
    Library() {
        // The pool is made first so that it outlives the library state at unload.
        BlockPool::Instance();
        changed = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (changed < 0)
            throw SystemError("WSACreateEvent");
    }
    ~Library() {
        StopThread();
        if (listener >= 0)
            close(listener);
        close(changed);
    }

    void Join(SocketImp *record) {
        uint64_t ticket;
        {
            std::lock_guard<std::recursive_mutex> hold(listLock);
            sockets.push_back(record);
            ticket = Request();
            StartThread();
        }
        AwaitHandshake(ticket);
    }

    void Leave(SocketImp *record) {
        uint64_t ticket;
        {
            std::lock_guard<std::recursive_mutex> hold(listLock);
            auto found = std::find(sockets.begin(), sockets.end(), record);
            if (found == sockets.end())
                return;
            sockets.erase(found);
            ticket = Request();
        }
        AwaitHandshake(ticket);
    }

    bool Running() {
        std::lock_guard<std::recursive_mutex> hold(listLock);
        return running;
    }

    int listener = -1;
    char hostName[256] = {};

private:
    static void *ThreadMain(void *library) {
        static_cast<Library *>(library)->Run();
        return nullptr;
    }

    // Under the list lock: asks the thread to re-read the list; the answer is the ticket to wait for.
    uint64_t Request() {
        const uint64_t one = 1;
        (void)!write(changed, &one, sizeof one);
        std::lock_guard<std::mutex> hold(handshakeLock);
        return ++requested;
    }

    void AwaitHandshake(uint64_t ticket) {
        std::unique_lock<std::mutex> hold(handshakeLock);
        handshake.wait(hold, [&] { return acknowledged >= ticket; });
    }

    // Under the list lock: every request so far is answered.
    void Acknowledge() {
        std::lock_guard<std::mutex> hold(handshakeLock);
        acknowledged = requested;
        handshake.notify_all();
    }

    // Under the list lock.
    void StartThread() {
        if (running)
            return;
        if (joinable)
            pthread_join(thread, nullptr);
        joinable = false;
        stop = false;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, std::max<size_t>(ThreadStack, PTHREAD_STACK_MIN));
        const int failed = pthread_create(&thread, &attributes, ThreadMain, this);
        pthread_attr_destroy(&attributes);
        if (failed)
            throw SocketExcept("Failed to begin receive thread");
        running = joinable = true;
    }

    void StopThread() {
        {
            std::lock_guard<std::recursive_mutex> hold(listLock);
            if (!joinable)
                return;
            stop = true;
            Request();
        }
        pthread_join(thread, nullptr);
    }

    void Run() {
        // Incoming bytes should move promptly while the caller computes; a refusal is harmless.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1);
        std::vector<pollfd> waits;
        std::vector<SocketImp *> records;
        bool rebuild = true;
        try {
            for (;;) {
                if (rebuild && Rebuild(waits, records))
                    return;
                rebuild = false;
                const int ready = poll(waits.data(), waits.size(), PollWait);
                if (ready < 0 && errno != EINTR)
                    throw SystemError("WSAWaitForMultipleEvents");
                if (ready == 0)
                    rebuild = ReadEveryJoined();
                if (ready > 0) {
                    rebuild = waits[0].revents != 0;
                    for (size_t i = 1; i < waits.size(); ++i)
                        if (waits[i].revents && !Serve(records[i - 1]))
                            rebuild = true;
                }
            }
        } catch (const SocketExcept &failure) {
            Fail(failure.what());
        } catch (...) {
            Fail("Unknown fault");
        }
    }

    // Takes the joined records into the wait list and answers the requests; true when the thread
    // is to end because no record is left.
    bool Rebuild(std::vector<pollfd> &waits, std::vector<SocketImp *> &records) {
        std::lock_guard<std::recursive_mutex> hold(listLock);
        uint64_t drained;
        (void)!read(changed, &drained, sizeof drained);
        if (sockets.empty() || stop) {
            running = false;
            Acknowledge();
            return true;
        }
        records = sockets;
        waits.assign(1, pollfd{changed, POLLIN, 0});
        for (SocketImp *record : records)
            waits.push_back(pollfd{record->handle, POLLIN, 0});
        Acknowledge();
        return false;
    }

    // Reads one record; false when its connection ended, which drops it from the list.
    bool Serve(SocketImp *record) {
        try {
            if (record->ReadIncoming())
                return true;
            EndConnection(record, nullptr);
        } catch (const SocketExcept &failure) {
            EndConnection(record, failure.what());
        }
        return false;
    }

    void EndConnection(SocketImp *record, const char *fault) {
        std::lock_guard<std::recursive_mutex> hold(listLock);
        auto found = std::find(sockets.begin(), sockets.end(), record);
        if (found != sockets.end())
            sockets.erase(found);
        record->End(fault);
    }

    // After a quiet wait: picks up anything a readiness report missed. A record being flushed is
    // passed over, so that a long flush never holds up the other connections.
    bool ReadEveryJoined() {
        std::vector<SocketImp *> ended;
        {
            std::lock_guard<std::recursive_mutex> hold(listLock);
            for (SocketImp *record : sockets) {
                if (record->handle < 0 || !record->lock.try_lock())
                    continue;
                std::lock_guard<std::recursive_mutex> adopted(record->lock, std::adopt_lock);
                bool open = false;
                try {
                    open = record->ReadIncoming();
                } catch (const SocketExcept &failure) {
                    record->End(failure.what());
                    ended.push_back(record);
                    continue;
                }
                if (!open) {
                    record->End(nullptr);
                    ended.push_back(record);
                }
            }
            for (SocketImp *record : ended)
                sockets.erase(std::find(sockets.begin(), sockets.end(), record));
        }
        return !ended.empty();
    }

    // A failure of the thread itself ends every joined connection with its text.
    void Fail(const char *text) {
        std::lock_guard<std::recursive_mutex> hold(listLock);
        for (SocketImp *record : sockets)
            record->End(text);
        sockets.clear();
        running = false;
        Acknowledge();
    }

    std::recursive_mutex listLock;
    std::vector<SocketImp *> sockets;
    int changed = -1;
    pthread_t thread{};
    bool running = false;
    bool joinable = false;
    bool stop = false;

    std::mutex handshakeLock;
    std::condition_variable handshake;
    uint64_t requested = 0;
    uint64_t acknowledged = 0;
};

Library &TheLibrary() {
    static Library library;
    return library;
}

// Made when the library loads, so that it (and the block pool, made first) outlives every socket a
// program keeps in a static object; both go when the library unloads.
const Library &loaded = TheLibrary();

} // namespace

namespace SocketLibrary {

void StartSockets() { TheLibrary(); }

void JoinReceiveThread(SocketImp *record) { TheLibrary().Join(record); }

void LeaveReceiveThread(SocketImp *record) { TheLibrary().Leave(record); }

void CheckReceiveThread(SocketImp *record) { record->RaiseFault(); }

bool ReceiveThreadRunning() { return TheLibrary().Running(); }

int ListeningSocket() { return TheLibrary().listener; }

void SetListeningSocket(int handle) { TheLibrary().listener = handle; }

const char *HostName() {
    Library &library = TheLibrary();
    if (gethostname(library.hostName, sizeof library.hostName - 1) != 0)
        throw SystemError("gethostname");
    return library.hostName;
}

} // namespace SocketLibrary
