// Utf8Encoding: UTF-16 text written as UTF-8 straight into a buffer of the caller's, for writers that
// keep their own buffers (a statement's parameters) and would otherwise make a string and copy it:
// Utf8Length says how much room the text needs, Utf16ToUtf8Into writes it.
// Ill-formed input (a lone surrogate) becomes U+FFFD, as Utf16ToUtf8 does.
#pragma once

#include "platform/LibraryExport.h"

#include <cstddef>
#include <string_view>

namespace platform {

// The bytes of text's UTF-8 form.
QRVN_PLATFORM_EXPORT size_t Utf8Length(std::u16string_view text);
// Writes the UTF-8 form of text at out, which has room for Utf8Length(text) bytes, without a terminator;
// returns the bytes written.
QRVN_PLATFORM_EXPORT size_t Utf16ToUtf8Into(std::u16string_view text, char* out);

} // namespace platform
