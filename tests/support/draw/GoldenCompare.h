// GoldenCompare: golden images of the windows' look, shared by every interface test: where they live
// (golden/ beside the test's sources) and how far a picture may stray.
#pragma once

#include <cairo.h>

#include <string>

namespace testsupport {

// The golden image of the name (under the tests' data folder).
std::string GoldenPath(const std::string& name);
// The number of pixels that differ by more than the tolerance in any channel (all of them for
// pictures of different sizes).
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b, int tolerance);
// Compares the picture with its golden image, or writes the golden with QRVN_UPDATE_GOLDENS set; the
// number of differing pixels, -1 when the golden cannot be read.
int CompareWithGolden(cairo_surface_t* picture, const std::string& name, int tolerance);

} // namespace testsupport
