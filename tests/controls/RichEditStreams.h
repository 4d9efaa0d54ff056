// RichEditStreams: a rich-text control's content streamed out as bytes and bytes streamed in, for
// the tests of its formats and ranges.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <string>

namespace controlstest {

std::string StreamedOut(HWND edit, WPARAM format);
LRESULT StreamedIn(HWND edit, WPARAM format, const std::string& bytes);

} // namespace controlstest
