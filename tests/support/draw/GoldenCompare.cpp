/*
 * Checks a picture against a stored PNG, or stores it as the new one when the environment asks for
 * that. CompareWithGolden picks between the two and leaves the pixel count to DifferingPixels.
 */
#include "support/draw/GoldenCompare.h"

#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string GoldenPath(const std::string& name)
{
    // Without the variable the path is relative to the working directory.
    const char* root = std::getenv("QRVN_TEST_DATA");
    return std::string(root ? root : ".") + "/golden/" + name;
}

bool UpdatingGoldens()
{
    // Being set is enough: a value of 0 switches updating on too.
    return std::getenv("QRVN_UPDATE_GOLDENS") != nullptr;
}

std::string MissingGoldenMessage(const std::string& name)
{
    return "the golden image " + GoldenPath(name) +
           " cannot be read: look at the test's picture, then write the golden by running the test with "
           "QRVN_UPDATE_GOLDENS=1 and commit it";
}

int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b, int tolerance)
{
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
        return w * h;
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF p = SurfacePixel(a, x, y), q = SurfacePixel(b, x, y);
            // The shifts pick red, green and blue. With a tolerance of 8, 100 against 108 passes
            // and 100 against 109 differs.
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
                    ++differing;
                    // One channel is enough; going on would count the pixel more than once.
                    break;
                }
        }
    return differing;
}

int CompareWithGolden(cairo_surface_t* picture, const std::string& name, int tolerance)
{
    const std::string golden = GoldenPath(name);
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        // A failed write answers -1 without failing the test here, so the caller has to check the
        // result.
        return cairo_surface_write_to_png(picture, golden.c_str()) == CAIRO_STATUS_SUCCESS ? 0 : -1;
    }
    // Cairo returns an error surface rather than null when the file cannot be read, so the status
    // tells, and the surface is destroyed either way.
    cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
    const bool readable = cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS;
    const int result = readable ? DifferingPixels(picture, expected, tolerance) : -1;
    cairo_surface_destroy(expected);
    if (!readable)
        ADD_FAILURE() << MissingGoldenMessage(name);
    return result;
}

} // namespace testsupport
