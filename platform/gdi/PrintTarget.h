#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gdi {

// The page description language a printer takes.
enum class DocumentFormat { Pdf, PostScript };

// A printer's page in its pixels (PrintDC::PixelsPerInch).
struct PrintPage {
    std::int32_t width = 5100;
    std::int32_t height = 6600;
};

// Where a printer's documents go: its name, the page and format it takes, and the delivery of each
// ended document (a file written, a job sent to the printing system).
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // The printer's name as the notices show it.
    virtual std::string Name() const = 0;
    virtual DocumentFormat Format() const { return DocumentFormat::Pdf; }
    // Letter portrait unless the printer says otherwise.
    virtual PrintPage Page() const { return {}; }
    // 0 once the printer has the document; else the failure's errno value, with `why` filled when
    // the printer gave a reason of its own.
    virtual std::int32_t Deliver(const std::vector<unsigned char> &document, const std::string &title,
                                 std::string &why) = 0;
};

// A printer that writes each document, a PDF file on a Letter page, to one file.
class FilePrintTarget : public PrintTarget {
public:
    FilePrintTarget(std::string name, std::string fileName)
        : name_(std::move(name)), fileName_(std::move(fileName)) {}

    std::string Name() const override { return name_; }
    std::int32_t Deliver(const std::vector<unsigned char> &document, const std::string &title,
                         std::string &why) override;

private:
    std::string name_;
    std::string fileName_;
};

} // namespace gdi
