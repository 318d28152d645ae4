/*
 * Loads the libav libraries at run time and fills one table with the functions the media writers
 * call. Av does this on its first call and then hands out the same table, or null when anything
 * was missing.
 */
#include "platform/media/AvLibrary.h"

#include <dlfcn.h>

namespace media {
namespace {

// The libraries of the major versions the program was built with.
constexpr const char *LibraryNames[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// The member's declared type supplies the cast, so no signature is repeated here.
template <class Function> bool Find(void *library, const char *name, Function &function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

#define GRN_AV_FIND(function) Find(library, #function, av.function)

// libavformat names libavcodec and libavutil among its own dependencies, so its handle finds all.
bool Load(AvLibrary &av) {
    // After the loop this holds the last handle, libavformat's, so the order of LibraryNames
    // matters. The handles stay open because the table points into the libraries.
    void *library = nullptr;
    for (const char *name : LibraryNames)
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) == nullptr)
            return false;
    return GRN_AV_FIND(avformat_alloc_output_context2) && GRN_AV_FIND(avio_open) &&
           GRN_AV_FIND(avio_closep) && GRN_AV_FIND(avformat_free_context) &&
           GRN_AV_FIND(avformat_new_stream) && GRN_AV_FIND(avformat_write_header) &&
           GRN_AV_FIND(av_write_frame) && GRN_AV_FIND(av_write_trailer) &&
           GRN_AV_FIND(avcodec_find_encoder_by_name) && GRN_AV_FIND(avcodec_alloc_context3) &&
           GRN_AV_FIND(avcodec_open2) && GRN_AV_FIND(avcodec_send_frame) &&
           GRN_AV_FIND(avcodec_receive_packet) && GRN_AV_FIND(avcodec_free_context) &&
           GRN_AV_FIND(av_packet_alloc) && GRN_AV_FIND(av_packet_free) && GRN_AV_FIND(av_frame_alloc) &&
           GRN_AV_FIND(av_frame_get_buffer) && GRN_AV_FIND(av_frame_free) && GRN_AV_FIND(av_reduce) &&
           GRN_AV_FIND(av_rescale_q) && GRN_AV_FIND(av_dict_set) && GRN_AV_FIND(av_dict_free);
}

#undef GRN_AV_FIND

} // namespace

const AvLibrary *Av() {
    static AvLibrary av{};
    // A static initialiser runs once even with several threads calling; a failed load is
    // remembered, not retried.
    static const bool loaded = Load(av);
    return loaded ? &av : nullptr;
}

} // namespace media
