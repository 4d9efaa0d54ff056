// GoldenCompare: golden images of the windows' look, shared by every interface test: where they live
// (golden/ beside the test's sources) and how far a picture may stray.
#pragma once

#include <cairo.h>

#include <string>

namespace testsupport {

// The golden image of the name (under the tests' data folder).
std::string GoldenPath(const std::string& name);
// True when the run was asked to write the goldens (QRVN_UPDATE_GOLDENS set) instead of comparing.
bool UpdatingGoldens();
// The failure text of a golden that cannot be read: the file and how to make it.
std::string MissingGoldenMessage(const std::string& name);
// The number of pixels that differ by more than the tolerance in any channel (all of them for
// pictures of different sizes).
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b, int tolerance);
// Compares the picture with its golden image, or writes the golden when the run updates goldens; the
// number of differing pixels. A golden that cannot be read fails the running test (a missing golden
// must never pass unseen) and answers -1.
int CompareWithGolden(cairo_surface_t* picture, const std::string& name, int tolerance);

} // namespace testsupport
