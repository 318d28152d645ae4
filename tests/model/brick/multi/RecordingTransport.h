#pragma once

#include "model/brick/multi/BrickTransport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A brick transport of a job of two that records what the cycle's agreements ask of it and answers
// as the other rank is told to; Abort throws "aborted".
class RecordingTransport : public BrickTransport {
public:
    void Send(int32_t, int32_t, const void *, int32_t) override {}
    int32_t Receive(int32_t, void *, int32_t) override { return 0; }
    double Minimum(double value) override {
        calls.push_back("minimum");
        return std::min(value, othersTimestep);
    }
    bool All(bool flag) override {
        calls.push_back("all");
        return flag && othersStop;
    }
    int32_t Broadcast(int32_t value, int32_t root) override {
        calls.push_back("broadcast " + std::to_string(value) + " from " + std::to_string(root));
        return rootKey >= 0 ? rootKey : value;
    }
    [[noreturn]] void Abort() override { throw std::string("aborted"); }
    int32_t Size() override { return 2; }
    void SendInts(int32_t, int32_t, const int32_t *, int32_t) override {}
    void SendDoubles(int32_t, int32_t, const double *, int32_t) override {}
    int32_t ReceiveInts(int32_t, int32_t *, int32_t) override { return 0; }
    int32_t ReceiveDoubles(int32_t, double *, int32_t) override { return 0; }

    std::vector<std::string> calls;
    double othersTimestep = 1.0;
    bool othersStop = true;
    int32_t rootKey = -1;
};
