/*
 * Turns a 32-bit bitmap into the bytes of a BMP, PCX or JPEG file. BMP and PCX share one path: the
 * depth picks a libavcodec pixel format, Encode sets up the codec and frame, FillFrame converts
 * the pixels and the single packet becomes the file. JPEG goes through libjpeg row by row, with
 * its errors turned into a return code by a long jump. The output vector is assigned only on
 * success.
 */
#include "platform/media/ImageEncoder.h"

#include "platform/media/AvLibrary.h"
#include "platform/media/Imaging.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <unordered_map>

namespace media {
namespace {

// The cube's 6 * 6 * 6 = 216 colours and the 40 greys fill the 256 palette entries exactly;
// changing one number means changing the other.
constexpr int CubeLevels = 6;
constexpr int GreyCount = 40;

std::uint8_t Red(std::uint32_t pixel) { return std::uint8_t(pixel >> 16); }
std::uint8_t Green(std::uint32_t pixel) { return std::uint8_t(pixel >> 8); }
std::uint8_t Blue(std::uint32_t pixel) { return std::uint8_t(pixel); }
// The weights add up to 1000, so white stays 255 and the result fits a byte.
std::uint8_t Grey(std::uint32_t pixel) {
    return std::uint8_t((Red(pixel) * 299 + Green(pixel) * 587 + Blue(pixel) * 114) / 1000);
}

// The fixed 256-colour palette of 8-bit files and the nearest entry of each colour met.
class Palette {
public:
    // Entries 0 to 215 are the cube in steps of 51 (0, 51, up to 255), with blue changing fastest;
    // entries 216 to 255 are the greys.
    Palette() {
        int n = 0;
        for (int r = 0; r < CubeLevels; ++r)
            for (int g = 0; g < CubeLevels; ++g)
                for (int b = 0; b < CubeLevels; ++b)
                    colors_[n++] =
                        std::uint32_t(r * 51) << 16 | std::uint32_t(g * 51) << 8 | std::uint32_t(b * 51);
        for (int i = 1; i <= GreyCount; ++i) {
            // Adding 20, half of the divisor 41, rounds to the nearest level: the greys run from
            // 275 / 41 = 6 to 10220 / 41 = 249. Black and white are left out because the cube has
            // them.
            const std::uint32_t level = std::uint32_t((i * 255 + 20) / (GreyCount + 1));
            colors_[n++] = level << 16 | level << 8 | level;
        }
    }
    std::uint32_t At(int index) const { return colors_[index]; }
    // Searches all entries by squared distance once per distinct colour and remembers the answer.
    // Grey 128 lies between the greys 124 and 131 and gets the closer 131, entry 236.
    std::uint8_t Nearest(std::uint32_t pixel) {
        const auto known = nearest_.find(pixel);
        if (known != nearest_.end())
            return known->second;
        int best = 0;
        // A negative distance means that no entry has been compared yet.
        long bestDistance = -1;
        for (int i = 0; i < 256; ++i) {
            const long dr = Red(pixel) - Red(colors_[i]), dg = Green(pixel) - Green(colors_[i]),
                       db = Blue(pixel) - Blue(colors_[i]);
            const long distance = dr * dr + dg * dg + db * db;
            // The strict comparison gives a tie to the lower index.
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        nearest_.emplace(pixel, std::uint8_t(best));
        return std::uint8_t(best);
    }

private:
    std::uint32_t colors_[256];
    std::unordered_map<std::uint32_t, std::uint8_t> nearest_;
};

// Writes one row of 0x00RRGGBB pixels in the frame's format.
template <typename Pixel> void FillRows(const gdi::Bitmap &bitmap, AVFrame &frame, Pixel &&pixel) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Rows are stepped by linesize, since libavcodec may pad them beyond the pixels.
        std::uint8_t *row = frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0];
        const std::uint32_t *pixels = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            pixel(row, x, pixels[x] & 0xFFFFFF);
    }
}

void FillFrame(const gdi::Bitmap &bitmap, AVFrame &frame) {
    switch (frame.format) {
    // The drawing below only sets bits, and a new frame buffer is not promised to be zero, so each
    // row is cleared first. Nine pixels take (9 + 7) / 8 = 2 bytes.
    case AV_PIX_FMT_MONOBLACK:
        for (int y = 0; y < bitmap.Height(); ++y)
            std::fill_n(frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0], (bitmap.Width() + 7) / 8, 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        FillRows(bitmap, frame, [](std::uint8_t *row, int x, std::uint32_t p) {
            if (Grey(p) >= 128)
                row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        });
        break;
    case AV_PIX_FMT_PAL8: {
        Palette palette;
        // PAL8 frames carry their palette in data[1] as 32-bit ARGB, so each colour gets a full
        // alpha byte. The indices go into data[0].
        for (int i = 0; i < 256; ++i)
            reinterpret_cast<std::uint32_t *>(frame.data[1])[i] = 0xFF000000u | palette.At(i);
        FillRows(bitmap, frame,
                 [&palette](std::uint8_t *row, int x, std::uint32_t p) { row[x] = palette.Nearest(p); });
        break;
    }
    case AV_PIX_FMT_RGB555:
        // Keeps the top five bits of each channel: white becomes 0x7FFF and the highest bit stays
        // 0.
        FillRows(bitmap, frame, [](std::uint8_t *row, int x, std::uint32_t p) {
            reinterpret_cast<std::uint16_t *>(row)[x] =
                std::uint16_t((Red(p) >> 3) << 10 | (Green(p) >> 3) << 5 | (Blue(p) >> 3));
        });
        break;
    case AV_PIX_FMT_BGR24:
        FillRows(bitmap, frame, [](std::uint8_t *row, int x, std::uint32_t p) {
            row[3 * x] = Blue(p), row[3 * x + 1] = Green(p), row[3 * x + 2] = Red(p);
        });
        break;
    // EncodePcx's RGB24 ends up here, with red first in memory.
    default:
        FillRows(bitmap, frame, [](std::uint8_t *row, int x, std::uint32_t p) {
            row[3 * x] = Red(p), row[3 * x + 1] = Green(p), row[3 * x + 2] = Blue(p);
        });
        break;
    }
}

// One picture through a libavcodec image encoder, whose packet is the whole file.
int Encode(const char *encoder, AVPixelFormat format, const gdi::Bitmap &bitmap,
           std::vector<std::uint8_t> &file) {
    // Without the library or the named encoder nothing has been allocated yet, so returning at
    // once leaks nothing.
    const AvLibrary *av = Av();
    const AVCodec *codec = av ? av->avcodec_find_encoder_by_name(encoder) : nullptr;
    if (!codec)
        return Imaging::ErrorEncoder;
    AVCodecContext *context = av->avcodec_alloc_context3(codec);
    AVFrame *frame = av->av_frame_alloc();
    AVPacket *packet = av->av_packet_alloc();
    // The answer holds the error of the stage being tried: no memory until the three objects
    // exist, then an encoder error until the packet has been copied.
    int answer = Imaging::ErrorNoMemory;
    if (context && frame && packet) {
        context->width = bitmap.Width();
        context->height = bitmap.Height();
        context->pix_fmt = format;
        context->time_base = {1, 1};
        frame->format = format;
        frame->width = bitmap.Width();
        frame->height = bitmap.Height();
        answer = Imaging::ErrorEncoder;
        if (av->avcodec_open2(context, codec, nullptr) == 0 && av->av_frame_get_buffer(frame, 0) == 0) {
            FillFrame(bitmap, *frame);
            if (av->avcodec_send_frame(context, frame) == 0 &&
                av->avcodec_receive_packet(context, packet) == 0) {
                // The packet owns its data, so the bytes must be copied before it is freed below.
                file.assign(packet->data, packet->data + packet->size);
                answer = Imaging::Success;
            }
        }
    }
    // Success and failure both come through here; these functions accept a pointer to null, so an
    // allocation that failed needs no case of its own.
    av->av_packet_free(&packet);
    av->av_frame_free(&frame);
    av->avcodec_free_context(&context);
    return answer;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, which JpegFail
// casts to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects error_exit not to return, and its default ends the process; jumping back to
// EncodeJpeg lets the caller get an error code instead.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1); }

} // namespace

int EncodeBmp(const gdi::Bitmap &bitmap, int depth, std::vector<std::uint8_t> &file) {
    const AVPixelFormat format = depth <= 1    ? AV_PIX_FMT_MONOBLACK
                                 : depth <= 8  ? AV_PIX_FMT_PAL8
                                 : depth <= 16 ? AV_PIX_FMT_RGB555
                                               : AV_PIX_FMT_BGR24;
    return Encode("bmp", format, bitmap, file);
}

int EncodePcx(const gdi::Bitmap &bitmap, int depth, std::vector<std::uint8_t> &file) {
    const AVPixelFormat format = depth <= 1   ? AV_PIX_FMT_MONOBLACK
                                 : depth <= 8 ? AV_PIX_FMT_PAL8
                                              : AV_PIX_FMT_RGB24;
    return Encode("pcx", format, bitmap, file);
}

int EncodeJpeg(const gdi::Bitmap &bitmap, int depth, int quality, std::vector<std::uint8_t> &file) {
    jpeg_compress_struct info{};
    JpegError error{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    // Declared ahead of setjmp so that a jump back does not skip its construction or destruction.
    std::vector<std::uint8_t> row;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return Imaging::ErrorEncoder;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    const bool grey = depth <= 8;
    info.image_width = JDIMENSION(bitmap.Width());
    info.image_height = JDIMENSION(bitmap.Height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Three bytes a pixel serve both cases; greyscale uses just the first third.
    row.resize(std::size_t(bitmap.Width()) * 3);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint32_t *pixels = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint32_t p = pixels[x];
            if (grey)
                row[x] = Grey(p);
            else
                row[3 * x] = Red(p), row[3 * x + 1] = Green(p), row[3 * x + 2] = Blue(p);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Finishing writes out what is left and sets the final buffer and size, so both may be read
    // only after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    file.assign(buffer, buffer + size);
    // jpeg_mem_dest allocated this buffer with malloc, and destroying the compressor does not free
    // it.
    std::free(buffer);
    return Imaging::Success;
}

} // namespace media
