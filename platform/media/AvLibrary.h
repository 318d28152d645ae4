#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

namespace media {

// The libavcodec, libavformat and libavutil functions the picture and video writers call, found
// when a writer first needs them: linked into the program, those libraries and the dozens they
// pull in cost every run, one that never writes a picture included, some 27 MB of resident memory.
struct AvLibrary {
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2;
    decltype(&::avio_open) avio_open;
    decltype(&::avio_closep) avio_closep;
    decltype(&::avformat_free_context) avformat_free_context;
    decltype(&::avformat_new_stream) avformat_new_stream;
    decltype(&::avformat_write_header) avformat_write_header;
    decltype(&::av_write_frame) av_write_frame;
    decltype(&::av_write_trailer) av_write_trailer;
    decltype(&::avcodec_find_encoder_by_name) avcodec_find_encoder_by_name;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_send_frame) avcodec_send_frame;
    decltype(&::avcodec_receive_packet) avcodec_receive_packet;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_reduce) av_reduce;
    decltype(&::av_rescale_q) av_rescale_q;
    decltype(&::av_dict_set) av_dict_set;
    decltype(&::av_dict_free) av_dict_free;
};

// The functions, loaded on the first call; null when a library or a function is missing.
const AvLibrary *Av();

} // namespace media
