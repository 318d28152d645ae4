/*
 * Draws a turning mark on the console's status output; Erase overwrites it only when Turn has
 * shown one.
 */
#include "parallel/Spinner.h"

#include "kernel/console/Console.h"

void Spinner::Turn() {
    // Holds four marks; the escaped backslash is one character, so `turn_` runs 0, 1, 2, 3, 0.
    static const char marks[] = "|/-\\";
    const char text[] = {marks[turn_], '\b', 0};
    turn_ = (turn_ + 1) % 4;
    console_.WriteStatus(text);
    shown_ = true;
}

void Spinner::Erase() {
    if (shown_)
        console_.WriteStatus(" \b");
    shown_ = false;
}
