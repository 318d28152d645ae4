#pragma once

#include "kernel/Module.h"

// The model heap's part in the module broadcasts. Its shut-down will discard the heap, which
// arrives with the system services.
class ModelHeapModule : public Module {};
