/*
 * Writes bitmaps as an uncompressed AVI video through libavformat. Open creates the file, the
 * first AddFrame fixes the picture size and writes the header, and Close deletes the writer, whose
 * destructor writes the trailer. Between calls a non-null stream_ means that the header is
 * written.
 */
#include "platform/media/AviWriter.h"

#include "platform/media/AvLibrary.h"

#include <vector>

namespace media {
namespace {
constexpr int MillisecondsPerSecond = 1000;
} // namespace

AviWriter *AviWriter::Open(const char *fileName, std::int32_t frameTime, const StreamOptions *options) {
    const AvLibrary *av = Av();
    if (!av)
        return nullptr;
    auto *writer = new AviWriter;
    if (av->avformat_alloc_output_context2(&writer->file_, nullptr, "avi", fileName) < 0 ||
        av->avio_open(&writer->file_->pb, fileName, AVIO_FLAG_WRITE) < 0) {
        // The destructor tidies up after either failure: it stops at a null file_, and avio_closep
        // accepts a null pb.
        delete writer;
        return nullptr;
    }
    if (options)
        writer->options_ = *options;
    // A time of 0 would make the time base and the frame rate invalid.
    writer->frameTime_ = frameTime > 0 ? frameTime : 1;
    return writer;
}

AviWriter::~AviWriter() {
    if (!file_)
        return;
    const AvLibrary &av = *Av();
    // A trailer may only follow a written header, and must go out before pb is closed.
    if (stream_)
        av.av_write_trailer(file_);
    av.avio_closep(&file_->pb);
    av.avformat_free_context(file_);
}

std::uint32_t AviWriter::Close(AviWriter *writer) {
    if (!writer)
        return BadHandle;
    delete writer;
    return Ok;
}

// Wrong arguments leave the writer usable, whereas a failed header or frame sets failed_ and makes
// it refuse later frames.
std::uint32_t AviWriter::AddFrame(AviWriter *writer, const gdi::Bitmap *bitmap) {
    if (!writer)
        return BadHandle;
    if (!bitmap ||
        (writer->stream_ && (bitmap->Width() != writer->width_ || bitmap->Height() != writer->height_)))
        return BadParameter;
    if (writer->failed_)
        return Error;
    std::uint32_t result = writer->stream_ ? Ok : writer->StartStream(*bitmap);
    if (result == Ok)
        result = writer->WriteFrame(*bitmap);
    if (result != Ok)
        writer->failed_ = 1;
    return result;
}

// The time base is the frame time over a rate of 1000, which the container keeps reduced.
std::uint32_t AviWriter::StartStream(const gdi::Bitmap &bitmap) {
    const AvLibrary &av = *Av();
    stream_ = av.avformat_new_stream(file_, nullptr);
    if (!stream_)
        return Error;
    width_ = bitmap.Width();
    height_ = bitmap.Height();
    AVCodecParameters &parameters = *stream_->codecpar;
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    parameters.codec_id = AV_CODEC_ID_RAWVIDEO;
    parameters.format = AV_PIX_FMT_BGR24;
    parameters.bits_per_coded_sample = 24;
    parameters.width = width_;
    parameters.height = height_;
    AVRational timeBase{frameTime_, MillisecondsPerSecond};
    // A frame time of 40 gives 40/1000, reduced to 1/25, and so a rate of 25 frames per second.
    av.av_reduce(&timeBase.num, &timeBase.den, timeBase.num, timeBase.den, MillisecondsPerSecond);
    stream_->time_base = timeBase;
    stream_->avg_frame_rate = av_inv_q(timeBase);
    stream_->r_frame_rate = stream_->avg_frame_rate;
    // The muxer declares raw RGB top-down unless told the rows come bottom-up, as a DIB's do.
    AVDictionary *muxerOptions = nullptr;
    av.av_dict_set(&muxerOptions, "flipped_raw_rgb", "1", 0);
    const int started = av.avformat_write_header(file_, &muxerOptions);
    av.av_dict_free(&muxerOptions);
    if (started < 0) {
        // Keeps the destructor from writing a trailer; the stream still belongs to file_ and is
        // freed with it.
        stream_ = nullptr;
        return Error;
    }
    return Ok;
}

// Frames are device-independent bitmaps: bottom-up rows of blue, green, red, each padded to 4 bytes,
// under a header of positive height, which says so.
std::uint32_t AviWriter::WriteFrame(const gdi::Bitmap &bitmap) {
    // A width of 5 takes 15 bytes, rounded up to 16; the vector's zeros fill the padding.
    const std::size_t stride = (std::size_t(width_) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(stride * std::size_t(height_));
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t *pixels = bitmap.Row(y);
        // Row 0 of the bitmap goes last, which makes the frame bottom-up.
        std::uint8_t *row = bits.data() + stride * std::size_t(height_ - 1 - y);
        for (int x = 0; x < width_; ++x) {
            row[3 * x] = std::uint8_t(pixels[x]);
            row[3 * x + 1] = std::uint8_t(pixels[x] >> 8);
            row[3 * x + 2] = std::uint8_t(pixels[x] >> 16);
        }
    }
    const AvLibrary &av = *Av();
    AVPacket *packet = av.av_packet_alloc();
    if (!packet)
        return Error;
    // The packet only borrows the bytes: it has no buffer reference, so av_packet_free leaves them
    // to the vector.
    packet->data = bits.data();
    packet->size = int(bits.size());
    packet->stream_index = stream_->index;
    const AVRational frameBase{frameTime_, MillisecondsPerSecond};
    // Counted in frame times, then converted, as avformat_write_header may change the stream's
    // time base. At 40 ms and 1/25, frame 3 gets 3.
    packet->pts = packet->dts = av.av_rescale_q(frameCount_, frameBase, stream_->time_base);
    packet->duration = av.av_rescale_q(1, frameBase, stream_->time_base);
    packet->flags |= AV_PKT_FLAG_KEY;
    const int written = av.av_write_frame(file_, packet);
    av.av_packet_free(&packet);
    if (written < 0)
        return Error;
    ++frameCount_;
    return Ok;
}

} // namespace media
