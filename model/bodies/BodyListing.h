#pragma once

#include "kernel/core/String.h"

#include <cstdint>

class Command;
class Console;
class Message;

// A ball or wall listing as the print command chooses it by keyword (the default when none
// follows): for the "extra" listing the index read next, and the title and header with it put in.
struct BodyListing {
    BodyListing(Command &command, const Message *const *keywords, const Message *const *titles,
                const Message *const *headers, int defaultListing, int extraListing);
    // The title and header, the header again on each page, numbers in scientific notation with three
    // decimals; the caller holds the pagination and number-format scopes.
    void Start(Console &console) const;

    int listing;
    int32_t extra = 0;
    String title;
    String header;
};
