/*
 * Checks the pool for small records, in which a freed record is kept for the next request of the
 * same size. The caller passes the size to Free again, since it decides where the record goes;
 * larger sizes bypass the pool.
 */
#include "kernel/core/RecordPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(RecordPool, AFreedRecordServesTheNextOfItsSizeOnly) {
    if constexpr (RecordPool::Plain)
        GTEST_SKIP() << "with the plain model heap every record is an allocation of its own";
    void *record = RecordPool::Allocate(40);
    std::memset(record, 0xab, 40);
    RecordPool::Free(record, 40);
    // The free 40-byte record must not serve this larger request, but the next one for 40 must get
    // it.
    void *other = RecordPool::Allocate(48);
    EXPECT_NE(other, record);
    EXPECT_EQ(RecordPool::Allocate(40), record);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 8, 0u);
    RecordPool::Free(record, 40);
    RecordPool::Free(other, 48);
}

TEST(RecordPool, RecordsOfASizeDoNotOverlap) {
    char *records[300];
    for (char *&record : records) {
        record = static_cast<char *>(RecordPool::Allocate(40));
        std::memset(record, 0, 40);
    }
    // Each pair is compared once: one record must end before the other starts.
    for (std::size_t i = 0; i < std::size(records); ++i)
        for (std::size_t j = i + 1; j < std::size(records); ++j)
            ASSERT_TRUE(records[i] + 40 <= records[j] || records[j] + 40 <= records[i]);
    for (char *record : records)
        RecordPool::Free(record, 40);
}

TEST(RecordPool, LargeRecordsAreOrdinaryAllocations) {
    // Eight bytes above the limit, filled to the end to show that the whole size is usable.
    void *record = RecordPool::Allocate(RecordPool::LargestPooled + 8);
    std::memset(record, 1, RecordPool::LargestPooled + 8);
    RecordPool::Free(record, RecordPool::LargestPooled + 8);
}

} // namespace
