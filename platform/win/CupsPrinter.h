#pragma once

#include "platform/gdi/PrintTarget.h"

#include <memory>
#include <string>
#include <vector>

struct cups_dest_s;

namespace win {

// A printer of CUPS, the printing system: a destination CUPS knows by name, or a printer reached
// directly at its IPP address (ipp://host:port/path, or ipps://). Each document goes as one job,
// in PDF when the printer takes it, else in PostScript when it takes that, on the printer's
// default paper. Every exchange with the printer ends within half a minute, answered or not.
class CupsPrinter : public gdi::PrintTarget {
public:
    // The printer the name gives, or with no name CUPS's default destination; none when there is no
    // such printer.
    static std::unique_ptr<CupsPrinter> Find(const std::string &name);
    // The names of CUPS's destinations, the default first.
    static std::vector<std::string> DestinationNames();

    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter &) = delete;
    CupsPrinter &operator=(const CupsPrinter &) = delete;

    std::string Name() const override { return name_; }
    gdi::DocumentFormat Format() const override { return format_; }
    gdi::PrintPage Page() const override { return page_; }
    std::int32_t Deliver(const std::vector<unsigned char> &document, const std::string &title,
                         std::string &why) override;

private:
    CupsPrinter(cups_dest_s *dest, std::string name);
    // Asks the printer for its formats and paper; without an answer it stays a PDF on Letter, and
    // the delivery says what went wrong without asking the printer again.
    void AskPrinter();

    cups_dest_s *dest_;
    std::string name_;
    gdi::DocumentFormat format_ = gdi::DocumentFormat::Pdf;
    gdi::PrintPage page_;
    // Why the printer did not answer when asked; empty when it did.
    std::string unanswered_;
};

} // namespace win
