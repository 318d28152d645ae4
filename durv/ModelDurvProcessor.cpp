/*
 * Sends object resolving and kind naming to the model's hooks where they are set and to the base
 * processor where they are not; a memory pointer takes the base name even when a naming hook is
 * set.
 */
#include "durv/ModelDurvProcessor.h"

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"

bool ModelDurvProcessor::ResolveObject(DurvValue &value) {
    const DurvHooks &hooks = TheDurvHooks();
    return hooks.modelResolveObject ? hooks.modelResolveObject(value) : DurvProcessor::ResolveObject(value);
}

const char *ModelDurvProcessor::ObjectTypeName(int32_t kind) {
    const DurvHooks &hooks = TheDurvHooks();
    if (kind == DurvValue::KindMemory || !hooks.modelObjectTypeName)
        return DurvProcessor::ObjectTypeName(kind);
    return hooks.modelObjectTypeName(kind);
}
