/*
 * Checks an ordered, growing table of pointers and the chain that links the live registries and
 * runs their start and shutdown hooks.
 */
#include "kernel/core/Registry.h"

#include <gtest/gtest.h>

namespace {

class CountingRegistry : public Registry {
public:
    void InitialiseHook() override { ++initialised; }
    void ShutdownHook() override { ++shutDown; }
    int initialised = 0;
    int shutDown = 0;
};

} // namespace

TEST(RegistryTest, GrowsByDoublingAndKeepsOrder) {
    CountingRegistry registry;
    int entries[9];
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(registry.Add(&entries[i]), static_cast<std::uint32_t>(i));
    // Eight entries fill the table exactly, and the ninth doubles it to 16.
    EXPECT_EQ(registry.Capacity(), 8u);
    registry.Add(&entries[8]);
    EXPECT_EQ(registry.Capacity(), 16u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(registry.At(i), &entries[i]);
    // The index just past the last entry gives null.
    EXPECT_EQ(registry.At(registry.Count()), nullptr);
}

TEST(RegistryTest, ChainRunsTheHooksOfEveryLiveRegistry) {
    CountingRegistry first;
    { CountingRegistry gone; }
    CountingRegistry second;
    // The registry destroyed above must have left the chain, or its hook would run on a dead
    // object.
    RegistryChain::Instance().Initialise(0, nullptr);
    EXPECT_EQ(RegistryChain::Instance().Shutdown(), 0);
    EXPECT_EQ(first.initialised, 1);
    EXPECT_EQ(second.initialised, 1);
    EXPECT_EQ(first.shutDown, 1);
    EXPECT_EQ(second.shutDown, 1);
}
