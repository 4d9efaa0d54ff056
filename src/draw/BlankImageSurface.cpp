/*
 * Puts a large surface's pixels in an anonymous private mapping and hangs that mapping on the
 * surface as user data, so cairo calls Unmap when the surface is destroyed. Small or invalid
 * sizes, and a failed mapping, go to cairo's own image surface instead.
 */
#include "draw/BlankImageSurface.h"

#include <sys/mman.h>

namespace {
// Below this a mapping of its own costs more than clearing the block.
constexpr size_t kOwnMappingBytes = 256 * 1024;

struct Mapping {
    void* pixels;
    size_t bytes;
};
const cairo_user_data_key_t kMappingKey{};

void Unmap(void* data)
{
    auto* mapping = static_cast<Mapping*>(data);
    ::munmap(mapping->pixels, mapping->bytes);
    delete mapping;
}
} // namespace

cairo_surface_t* CreateBlankImageSurface(cairo_format_t format, int width, int height)
{
    const int stride = cairo_format_stride_for_width(format, width);
    // The signs are tested before the casts, as a negative stride would turn into a huge size_t. A
    // stride of 1024 with 256 rows is exactly 262144 bytes and gets a mapping; 255 rows do not.
    if (stride <= 0 || height <= 0 || size_t(stride) * size_t(height) < kOwnMappingBytes)
        return cairo_image_surface_create(format, width, height);
    const size_t bytes = size_t(stride) * size_t(height);
    void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        return cairo_image_surface_create(format, width, height);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), format, width, height, stride);
    auto* mapping = new Mapping{pixels, bytes};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMappingKey, mapping, Unmap) != CAIRO_STATUS_SUCCESS) {
        // An error surface keeps no data: the mapping goes now.
        Unmap(mapping);
    }
    return surface;
}
