// LegacyCodePage: the 8-bit character set of old data. Text that goes to the system, the database or
// SQL is UTF-8 on this platform; only data written by 8-bit programs of the original platform is in
// a legacy single-byte page, windows-1252 unless the caller names another one (any ICU converter name).
#pragma once

#include <string>
#include <string_view>

#include "platform/LibraryExport.h"

namespace platform {

inline constexpr const char* kDefaultLegacyCharset = "windows-1252";

// Decodes 8-bit bytes. windows-1252 maps every byte (its five unassigned bytes become the C1 controls
// of the same value), so nothing is lost; an unknown charset name gives an empty text.
QRVN_PLATFORM_EXPORT std::u16string LegacyBytesToWide(std::string_view bytes, const char* charset = kDefaultLegacyCharset);

// Encodes text in the 8-bit page. Characters the page lacks become '?', as the original platform's
// default character; the result is false when that happened (or the charset is unknown), so callers
// can tell a lossless conversion from a lossy one.
QRVN_PLATFORM_EXPORT bool WideToLegacyBytes(std::u16string_view text, std::string& bytes, const char* charset = kDefaultLegacyCharset);

} // namespace platform
