/*
 * Keeps a two-way link between notifiers and their listeners. Subscribe records the listener with
 * its datum here and this notifier in the listener, so whichever side is destroyed first can take
 * itself out of the other. Query and Fire walk the subscriptions in order and hand over the datum
 * stored with each.
 */
#include "kernel/core/Notifier.h"

#include <algorithm>

Listener::~Listener() {
    // RemoveListener edits notifiers_, so walk a copy.
    const std::vector<Notifier *> notifiers = notifiers_;
    for (Notifier *notifier : notifiers)
        notifier->RemoveListener(*this);
}

bool Listener::OnQuery(Notifier &, std::int32_t, void *, std::int32_t) { return true; }

void Listener::OnNotify(Notifier &, std::int32_t, std::int32_t, void *) {}

Notifier::Notifier(std::int32_t owner) : owner_(owner) {}

Notifier::~Notifier() { Destroy(); }

void Notifier::Subscribe(Listener &listener, std::int32_t datum) {
    for (const Subscription &s : subscriptions_)
        if (s.listener == &listener && s.datum == datum)
            return;
    subscriptions_.push_back({&listener, datum});
    // A listener with several data is entered once, because RemoveListener drops all its
    // subscriptions together.
    if (std::find(listener.notifiers_.begin(), listener.notifiers_.end(), this) == listener.notifiers_.end())
        listener.notifiers_.push_back(this);
}

bool Notifier::Query(void *pointer, std::int32_t value) {
    // Indexed: a listener may unsubscribe while it is asked.
    for (std::size_t i = 0; i < subscriptions_.size(); ++i) {
        // A copy, since a listener that subscribes or unsubscribes during the call can move the
        // stored element.
        const Subscription s = subscriptions_[i];
        if (!s.listener->OnQuery(*this, s.datum, pointer, value))
            return false;
    }
    return true;
}

void Notifier::Fire(std::int32_t code, void *pointer) {
    for (std::size_t i = 0; i < subscriptions_.size(); ++i) {
        const Subscription s = subscriptions_[i];
        s.listener->OnNotify(*this, s.datum, code, pointer);
    }
}

void Notifier::RemoveListener(Listener &listener) {
    std::erase_if(subscriptions_, [&](const Subscription &s) { return s.listener == &listener; });
    std::erase(listener.notifiers_, this);
}

void Notifier::Destroy() {
    // Only the listeners' own lists change here, so walking subscriptions_ directly stays valid.
    for (const Subscription &s : subscriptions_)
        std::erase(s.listener->notifiers_, this);
    subscriptions_.clear();
}
