#pragma once

#include "kernel/commands/Module.h"
#include "kernel/system/ModelMemory.h"

// The model heap's part in the module broadcasts: at shut-down the heap is discarded, so the frees
// of objects destroyed during the exit do nothing.
class ModelHeapModule : public Module {
public:
    int Shutdown() override {
        ModelMemory::Discard();
        return 0;
    }
};
