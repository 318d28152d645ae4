#pragma once

#include "kernel/commands/Module.h"

#include <cstdint>

// Growable array of pointers, in the order added. Every Registry joins the chain of all
// registries, whose module broadcasts the start-up and shut-down hooks. Registries are built on
// first use (function-local statics), so an entry can never meet an unconstructed registry.
class Registry {
public:
    Registry();
    virtual ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    virtual void InitialiseHook();
    virtual void ShutdownHook();

    // Appends the entry and answers its index.
    std::uint32_t Add(void *entry);
    std::uint32_t Count() const { return count_; }
    std::uint32_t Capacity() const { return capacity_; }
    // The entry, null when the index is not below the count.
    void *At(std::uint32_t index) const { return index < count_ ? items_[index] : nullptr; }

private:
    friend class RegistryChain;
    void **items_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    Registry *next_ = nullptr;
};

// The chain of all registries, and the module that runs their hooks: Initialise calls every
// registry's InitialiseHook, Shutdown every ShutdownHook, the most recently built registry first.
class RegistryChain : public Module {
public:
    static RegistryChain &Instance();

    void Initialise(int argc, char **argv) override;
    int Shutdown() override;

    void Link(Registry &registry);
    // A registry that goes away leaves the chain, so that no hook reaches it afterwards.
    void Unlink(Registry &registry);

private:
    RegistryChain() = default;
    Registry *head_ = nullptr;
};
