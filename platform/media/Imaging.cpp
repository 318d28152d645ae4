/*
 * Makes the shared LibraryImaging on the first call to Library.
 */
#include "platform/media/Imaging.h"

#include "platform/media/LibraryImaging.h"

namespace media {

Imaging &Imaging::Library() {
    static LibraryImaging library;
    return library;
}

} // namespace media
