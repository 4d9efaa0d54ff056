// Base64: standard Base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /", "=" padding) without line breaks,
// for vCard pictures and stored credentials.
// The decoder accepts only whole groups of four alphabet characters, the last one padded with one or
// two "="; anything else (blanks and line breaks included) is refused, logged, and nothing is written.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Returned by Base64Decode for text that is not Base64.
constexpr int kBase64Invalid = -1;

// Characters of the encoded form of count bytes (without the terminating zero).
constexpr size_t Base64EncodedLength(size_t count) { return (count + 2) / 3 * 4; }

// Encodes count bytes (a negative count: bytes is a zero-terminated text) into output, which must
// hold Base64EncodedLength(count) + 1 characters; writes a terminating zero and returns the number
// of characters before it.
QRVN_CORE_EXPORT int Base64Encode(const void* bytes, char* output, int count);
// Decodes count characters (negative: text is zero-terminated) into output, which must hold 3/4 of
// count bytes; returns the number of bytes written, or kBase64Invalid.
QRVN_CORE_EXPORT int Base64Decode(const char* text, BYTE* output, int count);

QRVN_CORE_EXPORT std::string Base64EncodeToString(const void* bytes, size_t count);
// S_OK with the bytes, or QRVN_E_INVALID_DATA (bytes emptied) for text that is not Base64.
QRVN_CORE_EXPORT HRESULT Base64DecodeToBytes(std::string_view text, std::vector<BYTE>& bytes);
