#pragma once

#include "kernel/process/MpiTransport.h"

// The DURV functions' MPI calls: buffered sends, receives from the given rank, tag 125.
class MpiWorldTransport : public MpiTransport {
public:
    std::int32_t Size() override;
    std::int32_t Rank() override;
    std::int32_t Root() override;
    void SendInt(std::int32_t rank, std::int32_t value) override;
    void SendDouble(std::int32_t rank, double value) override;
    void SendChars(std::int32_t rank, const char *text, std::int32_t count) override;
    std::int32_t ReceiveInt(std::int32_t rank) override;
    double ReceiveDouble(std::int32_t rank) override;
    std::int32_t ReceiveChars(std::int32_t rank, char *text, std::int32_t capacity) override;
};
