#pragma once

#include "model/brick/multi/BrickTransport.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

// Keeps every message sent and hands them out in order to the receives; each message is written
// down as its type and count ("i2" two int32, "d1" one double).
class LoopbackTransport : public BrickTransport {
public:
    void Send(int32_t, int32_t, const void *, int32_t) override {}
    int32_t Receive(int32_t, void *, int32_t) override { return 0; }
    double Minimum(double value) override { return value; }
    bool All(bool flag) override { return flag; }
    int32_t Broadcast(int32_t value, int32_t) override { return value; }
    [[noreturn]] void Abort() override { throw std::string("aborted"); }
    int32_t Size() override { return 2; }
    void SendInts(int32_t, int32_t tag, const int32_t *values, int32_t count) override {
        Record('i', tag, count);
        messages.push_back({'i', std::vector<int32_t>(values, values + count), {}});
    }
    void SendDoubles(int32_t, int32_t tag, const double *values, int32_t count) override {
        Record('d', tag, count);
        messages.push_back({'d', {}, std::vector<double>(values, values + count)});
    }
    int32_t ReceiveInts(int32_t, int32_t *values, int32_t count) override {
        const Message message = Next('i');
        std::copy(message.ints.begin(),
                  message.ints.begin() + std::min<std::size_t>(message.ints.size(), count), values);
        return static_cast<int32_t>(message.ints.size());
    }
    int32_t ReceiveDoubles(int32_t, double *values, int32_t count) override {
        const Message message = Next('d');
        std::copy(message.reals.begin(),
                  message.reals.begin() + std::min<std::size_t>(message.reals.size(), count), values);
        return static_cast<int32_t>(message.reals.size());
    }

    struct Message {
        char type;
        std::vector<int32_t> ints;
        std::vector<double> reals;
    };
    std::deque<Message> messages;
    // Every message as "<type><count>", blank-separated; a message of another tag than 0 as "tag".
    std::string shape;

private:
    void Record(char type, int32_t tag, int32_t count) {
        shape += (shape.empty() ? "" : " ") + (tag == 0 ? type + std::to_string(count) : "tag");
    }
    Message Next(char type) {
        if (messages.empty() || messages.front().type != type)
            return {type, {}, {}};
        Message message = messages.front();
        messages.pop_front();
        return message;
    }
};

// A shape repeated n times, blank-separated ("i1 d1" x 2 = "i1 d1 i1 d1").
inline std::string Repeated(int n, const std::string &shape) {
    std::string out;
    for (int k = 0; k < n; ++k)
        out += (k == 0 ? "" : " ") + shape;
    return out;
}
