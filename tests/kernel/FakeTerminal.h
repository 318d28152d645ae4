/*
 * Stands in for a real terminal without ever blocking. Writes are kept both piece by piece and
 * joined, while a test fills the queues of keys and lines beforehand and the reads take from their
 * front. An empty queue answers with 0 or an empty string.
 */
#pragma once

#include "kernel/console/Terminal.h"

#include <deque>
#include <string>
#include <vector>

// A terminal that records what it is given and answers from scripted lines and keys.
class FakeTerminal : public Terminal {
public:
    void Write(const char *text) override {
        pieces.emplace_back(text);
        output += text;
    }
    int GetKey() override {
        if (keys.empty())
            return 0;
        const int key = keys.front();
        keys.pop_front();
        return key;
    }
    bool KeyPressed(int key) override {
        // AnyKey asks whether some key is waiting; another key is found anywhere in the queue.
        // Neither takes it out, which is left to GetKey.
        if (key == AnyKey)
            return !keys.empty();
        for (int k : keys)
            if (k == key)
                return true;
        return false;
    }
    String ReadLine(const String &, const String &, int, int *status) override {
        *status = EnterStatus;
        if (lines.empty())
            return String();
        const std::string line = lines.front();
        lines.pop_front();
        return String(line.c_str());
    }
    String Name() override { return String("Fake Terminal"); }
    int MessageBox(const char *text, const char *caption, unsigned) override {
        boxes.push_back(std::string(caption) + ": " + text);
        return 1;
    }

    std::vector<std::string> pieces;
    std::string output;
    std::deque<std::string> lines;
    std::deque<int> keys;
    std::vector<std::string> boxes;
};
