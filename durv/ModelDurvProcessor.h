#pragma once

#include "durv/DurvProcessor.h"

// The model program's DURV processor: it resolves and names the model's object kinds through the
// model's hooks.
class ModelDurvProcessor : public DurvProcessor {
public:
    bool ResolveObject(DurvValue &value) override;
    const char *ObjectTypeName(int32_t kind) override;
};
