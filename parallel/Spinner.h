#pragma once

class Console;

// The mark that turns while a process waits for its peers: "|", "/", "-", "\" in turn, each
// followed by a backspace so that the next one takes its place.
class Spinner {
public:
    explicit Spinner(Console &console) : console_(console) {}
    void Turn();
    // Wipes the mark, if one is shown.
    void Erase();

private:
    Console &console_;
    int turn_ = 0;
    bool shown_ = false;
};
