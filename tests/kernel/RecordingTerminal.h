/*
 * Takes the place of a real terminal in tests: written text is gathered in one string, and keys
 * and input lines come from queues. A test fills the queues and the file answer beforehand, runs
 * the code, then looks at the text, the file question and the progress calls.
 */
#pragma once

#include "kernel/console/Terminal.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A terminal that keeps what is written, answers keys from a queue and records progress calls.
class RecordingTerminal : public Terminal {
public:
    struct ProgressCall {
        int percent;
        int kind;
    };

    void Write(const char *text) override { output += text; }
    int GetKey() override {
        // With no key queued the answer is escape, since taking the front of an empty deque is
        // undefined.
        if (keys.empty())
            return EscKey;
        int key = keys.front();
        keys.pop_front();
        return key;
    }
    bool KeyPressed(int) override { return false; }
    String ReadLine(const String &, const String &, int, int *status) override {
        // The status is enter even when no line is left, so running out looks like an empty line.
        if (status)
            *status = EnterStatus;
        if (lines.empty())
            return String();
        String line(lines.front().c_str());
        lines.pop_front();
        return line;
    }
    String Name() override { return String("Recording Terminal"); }
    int AskFileExists(const char *fileName, bool noAppend) override {
        askedFile = fileName;
        askedNoAppend = noAppend;
        return fileAnswer;
    }
    void Progress(std::uint8_t percent, std::uint8_t kind, const char *text) override {
        progress.push_back({percent, kind});
        Terminal::Progress(percent, kind, text);
    }
    int MessageBox(const char *, const char *, unsigned) override { return 1; }

    std::string output;
    std::deque<int> keys;
    std::deque<std::string> lines;
    int fileAnswer = 2;
    std::string askedFile;
    bool askedNoAppend = false;
    std::vector<ProgressCall> progress;
};
