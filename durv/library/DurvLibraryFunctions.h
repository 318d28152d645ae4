#pragma once

#include <memory>
#include <vector>

#include "durv/runtime/DurvIntrinsic.h"

// The built-in DURV functions that do not belong to the model, told apart by their id (1 to 77).
// The data file, the socket channels and the text parsing have their own classes.
class DurvLibraryFunctions : public DurvIntrinsic {
public:
    DurvLibraryFunctions(const char *name, int32_t id, uint8_t argumentCount, uint8_t readOnly,
                         const char *argumentKinds);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;
    // Closes the DURV data file.
    void Reset() override;
};

// Builds the 77 functions in their registry order; each registers in the current intrinsic registry.
std::vector<std::unique_ptr<DurvLibraryFunctions>> MakeDurvLibraryFunctions();
