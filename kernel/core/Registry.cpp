/*
 * Stores untyped entry pointers in an array that grows by doubling, and links the registries into
 * one chain. Construction puts a registry at the head and destruction takes it out; in between,
 * Initialise and Shutdown walk the chain to call the hooks. The entries are not owned: only the
 * array is freed.
 */
#include "kernel/core/Registry.h"

#include "kernel/core/MemPool.h"

#include <cstring>

// Instance() completes the chain before this constructor ends, so a static registry is destroyed
// before the chain it must leave.
Registry::Registry() { RegistryChain::Instance().Link(*this); }

Registry::~Registry() {
    RegistryChain::Instance().Unlink(*this);
    MemFree(items_);
    items_ = nullptr;
    capacity_ = count_ = 0;
}

void Registry::InitialiseHook() {}

void Registry::ShutdownHook() {}

std::uint32_t Registry::Add(void *entry) {
    if (count_ == capacity_) {
        const std::uint32_t capacity = capacity_ ? capacity_ * 2 : 8;
        void **items = static_cast<void **>(MemAlloc(capacity * sizeof(void *)));
        // On the first call items_ is still null and there is nothing to copy.
        if (count_)
            std::memcpy(items, items_, count_ * sizeof(void *));
        std::memset(items + count_, 0, (capacity - count_) * sizeof(void *));
        MemFree(items_);
        items_ = items;
        capacity_ = capacity;
    }
    items_[count_] = entry;
    return count_++;
}

RegistryChain &RegistryChain::Instance() {
    static RegistryChain chain;
    return chain;
}

void RegistryChain::Link(Registry &registry) {
    registry.next_ = head_;
    head_ = &registry;
}

void RegistryChain::Unlink(Registry &registry) {
    for (Registry **link = &head_; *link; link = &(*link)->next_) {
        if (*link == &registry) {
            *link = registry.next_;
            return;
        }
    }
}

void RegistryChain::Initialise(int, char **) {
    for (Registry *r = head_; r; r = r->next_)
        r->InitialiseHook();
}

int RegistryChain::Shutdown() {
    for (Registry *r = head_; r; r = r->next_)
        r->ShutdownHook();
    return 0;
}
