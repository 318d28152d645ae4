/*
 * Writes a finished document to its file, replacing earlier contents, and reports failures as
 * errno values.
 */
#include "platform/gdi/PrintTarget.h"

#include <cerrno>
#include <cstdio>

namespace gdi {

std::int32_t FilePrintTarget::Deliver(const std::vector<unsigned char> &document, const std::string &,
                                      std::string &) {
    std::FILE *file = std::fopen(fileName_.c_str(), "wb");
    if (!file)
        return errno;
    const bool written = std::fwrite(document.data(), 1, document.size(), file) == document.size();
    // Saved at once, because fclose may change errno.
    const std::int32_t error = errno;
    if (std::fclose(file) != 0)
        return errno;
    return written ? 0 : error;
}

} // namespace gdi
