/*
 * Builds the shared handlers on first use and answers the same object from then on.
 */
#include "kernel/RandomRecord.h"

RandomRecordHandlers &TheRandomRecordHandlers() {
    static RandomRecordHandlers handlers;
    return handlers;
}
