#pragma once

#include <cstdint>
#include <vector>

// A numbered procedure that one process of a group asks another to run: a call packet (type 6)
// whose id is the call's number, its place in the registry. Every process is the same program
// with the same registry, so a number names the same call everywhere. The receiver runs the call
// inside any receive that serves calls; the call's code then exchanges its data with the caller.
class RemoteCall {
public:
    // The id of the packet that ends a serve loop.
    static constexpr std::int32_t EndId = -1;

    RemoteCall() = default;
    RemoteCall(const RemoteCall &) = delete;
    RemoteCall &operator=(const RemoteCall &) = delete;
    virtual ~RemoteCall() = default;

    // Sends the call to the process (or every client) and flushes.
    virtual void Send(std::int32_t destination) const;
    virtual void Execute(std::int32_t source) = 0;

    // 0 until the registry numbers the call.
    std::int32_t Id() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }

    static void SendEnd(std::int32_t destination);
    // Runs the registered call with that id for the source; an id without a call does nothing.
    static void Dispatch(std::int32_t source, std::int32_t id);
    // Runs the calls the source sends until it sends the end.
    static void ServeLoop(std::int32_t source);

private:
    std::int32_t id_ = 0;
};

// A call that runs a function of the source process; a null function does nothing.
class RemoteFunctionCall : public RemoteCall {
public:
    using Function = void (*)(std::int32_t source);

    explicit RemoteFunctionCall(Function function = nullptr) : function_(function) {}
    void Execute(std::int32_t source) override;

private:
    Function function_;
};

// A call carrying one 32-bit integer, sent as a data packet right after the call.
class RemoteIntCall : public RemoteCall {
public:
    using RemoteCall::Send;
    void Send(std::int32_t destination, std::int32_t value) const;
    void Execute(std::int32_t source) override;
    virtual void Handle(std::int32_t source, std::int32_t value) = 0;
};

// Every remote call of the program, in registration order; call n has the id n.
class RemoteCallRegistry {
public:
    static RemoteCallRegistry &Instance();

    // A call registered before keeps its place.
    void Add(RemoteCall &call);
    // Gives every call the id of its position + 1.
    void NumberCalls();
    std::int32_t Count() const { return std::int32_t(calls_.size()); }
    // Null outside 1 to Count().
    RemoteCall *At(std::int32_t id) const;

private:
    std::vector<RemoteCall *> calls_;
};
