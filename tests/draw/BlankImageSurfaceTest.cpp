// The blank image surfaces of window backings and paint buffers: black (all zero) from the start at
// every size, on their own pages or cairo's, usable as any image surface, and drawn into like one.
#include "draw/BlankImageSurface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
struct Case {
    cairo_format_t format;
    int width, height;
};
} // namespace

TEST(BlankImageSurface, StartsAtZeroAtEverySizeAndDrawsLikeAnImageSurface)
{
    // Small ones are cairo's; a window's and a large paint buffer's have pages of their own.
    const Case cases[] = {{CAIRO_FORMAT_RGB24, 16, 8}, {CAIRO_FORMAT_RGB24, 1600, 1000}, {CAIRO_FORMAT_ARGB32, 1023, 777}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        cairo_surface_t* s = CreateBlankImageSurface(c.format, c.width, c.height);
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_surface_get_type(s), CAIRO_SURFACE_TYPE_IMAGE);
        EXPECT_EQ(cairo_image_surface_get_width(s), c.width);
        EXPECT_EQ(cairo_image_surface_get_height(s), c.height);
        EXPECT_EQ(cairo_image_surface_get_stride(s), cairo_format_stride_for_width(c.format, c.width));
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        ASSERT_NE(data, nullptr);
        bool blank = true;
        for (int y = 0; y < c.height && blank; ++y)
            for (int x = 0; x < stride && blank; ++x)
                blank = data[size_t(y) * size_t(stride) + size_t(x)] == 0;
        EXPECT_TRUE(blank);

        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, c.width - 2, c.height - 2, 2, 2);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const auto* last = reinterpret_cast<const uint32_t*>(data + size_t(c.height - 1) * size_t(stride));
        EXPECT_EQ(last[c.width - 1] & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(last[0], 0u);
        cairo_surface_destroy(s);
    }
}
