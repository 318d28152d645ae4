#pragma once

#include <ios>

// Puts a stream's number format (flags and precision) back when a listing ends, also by an error.
class StreamFormat {
public:
    explicit StreamFormat(std::ios_base &stream)
        : stream_(stream), flags_(stream.flags()), precision_(stream.precision()) {}
    ~StreamFormat() {
        stream_.flags(flags_);
        stream_.precision(precision_);
    }
    StreamFormat(const StreamFormat &) = delete;
    StreamFormat &operator=(const StreamFormat &) = delete;

private:
    std::ios_base &stream_;
    std::ios_base::fmtflags flags_;
    std::streamsize precision_;
};
