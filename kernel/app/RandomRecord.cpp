/*
 * Keeps the one handler set, whose pointers start out null.
 */
#include "kernel/app/RandomRecord.h"

RandomRecordHandlers &TheRandomRecordHandlers() {
    static RandomRecordHandlers handlers;
    return handlers;
}
