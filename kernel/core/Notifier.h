#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Notifier;

// An object subscribed to notifiers; destroying it unsubscribes it everywhere.
class Listener {
public:
    Listener() = default;
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;
    virtual ~Listener();

    // Asked before a change; false refuses it.
    virtual bool OnQuery(Notifier &notifier, std::int32_t datum, void *pointer, std::int32_t value);
    virtual void OnNotify(Notifier &notifier, std::int32_t datum, std::int32_t code, void *pointer);

private:
    friend class Notifier;
    std::vector<Notifier *> notifiers_;
};

// Observer list of a model container or an event: listeners with a datum, in subscription order.
class Notifier {
public:
    explicit Notifier(std::int32_t owner = 0);
    Notifier(const Notifier &) = delete;
    Notifier &operator=(const Notifier &) = delete;
    ~Notifier();

    // A pair already subscribed is ignored.
    void Subscribe(Listener &listener, std::int32_t datum);
    // True when every listener agrees; stops at the first refusal.
    bool Query(void *pointer, std::int32_t value);
    void Fire(std::int32_t code, void *pointer);
    void RemoveListener(Listener &listener);
    // Unsubscribes every listener (what the destructor does).
    void Destroy();

    std::int32_t Owner() const { return owner_; }
    int Count() const { return static_cast<int>(subscriptions_.size()); }

private:
    struct Subscription {
        Listener *listener;
        std::int32_t datum;
    };
    std::vector<Subscription> subscriptions_;
    std::int32_t owner_;
};
