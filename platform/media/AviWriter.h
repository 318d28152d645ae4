#pragma once

#include "platform/gdi/Bitmap.h"

#include <cstdint>

struct AVFormatContext;
struct AVStream;

namespace media {

// One video file being written: raw 24-bit frames in an AVI container, each a key frame. The frame
// time counts in thousandths of a second (100: ten frames a second).
class AviWriter {
public:
    static constexpr std::uint32_t Ok = 0;
    static constexpr std::uint32_t BadParameter = 0x8004406A;
    static constexpr std::uint32_t BadHandle = 0x8004406C;
    static constexpr std::uint32_t Error = 0x800440C7;

    // Stream options as a caller may pass them; none keeps the defaults.
    struct StreamOptions {
        std::uint8_t bytes[16] = {};
        std::uint16_t flags = 0;
    };

    // None when the file cannot be made.
    static AviWriter *Open(const char *fileName, std::int32_t frameTime, const StreamOptions *options);
    // The bitmap's pixels as the next frame; after a failure every later frame is refused.
    static std::uint32_t AddFrame(AviWriter *writer, const gdi::Bitmap *bitmap);
    // Ends the file and frees the writer.
    static std::uint32_t Close(AviWriter *writer);

    std::int32_t FrameCount() const { return frameCount_; }
    bool Failed() const { return failed_ != 0; }

private:
    AviWriter() = default;
    ~AviWriter();
    std::uint32_t StartStream(const gdi::Bitmap &bitmap);
    std::uint32_t WriteFrame(const gdi::Bitmap &bitmap);

    AVFormatContext *file_ = nullptr;
    StreamOptions options_;
    std::int32_t frameTime_ = 0;
    AVStream *stream_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t frameCount_ = 0;
    std::uint8_t failed_ = 0;
};

} // namespace media
