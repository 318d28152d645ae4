/*
 * Picks the listing a print command asks for and prepares its title and header, which Start prints
 * and also sets as the page header.
 */
#include "model/bodies/BodyListing.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"

#include <iomanip>

BodyListing::BodyListing(Command &command, const Message *const *keywords, const Message *const *titles,
                         const Message *const *headers, int defaultListing, int extraListing)
    : listing(command.HasMore() ? command.ChooseFromList(keywords) : defaultListing) {
    if (listing == extraListing)
        extra = command.Int();
    const String number = IntToString(extra);
    // Listings count from 1, so listing 1 takes entry 0. Unless the extra listing was chosen, the
    // number passed is 0.
    title = FormatMessageArgs(titles[listing - 1]->Text(), number.Text());
    header = FormatMessageArgs(headers[listing - 1]->Text(), number.Text());
}

void BodyListing::Start(Console &console) const {
    console << title << '\n' << header;
    console.SetPageHeader(header);
    console << std::scientific << std::setprecision(3);
}
