// Utf8Encoding: UTF-16 text written as UTF-8 straight into a buffer of the caller's, for writers that
// keep their own buffers (a statement's parameters) and would otherwise make a string and copy it.
// Ill-formed input (a lone surrogate) becomes U+FFFD, as Utf16ToUtf8 does.
#pragma once

#include "platform/LibraryExport.h"

#include <cstddef>
#include <string_view>

namespace platform {

// The most UTF-8 bytes one UTF-16 unit becomes (a pair of surrogates becomes four bytes).
inline constexpr size_t kUtf8BytesPerUtf16Unit = 3;

// Writes the UTF-8 form of text at out, which has room for kUtf8BytesPerUtf16Unit bytes per unit, without
// a terminator; returns the bytes written.
QRVN_PLATFORM_EXPORT size_t Utf16ToUtf8Into(std::u16string_view text, char* out);

} // namespace platform
