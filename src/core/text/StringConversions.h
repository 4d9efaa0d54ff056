// StringConversions: the crossings between the program's UTF-16 text and 8-bit text at its edges
// (UTF-8 in logs, JSON, the database and the system; hexadecimal digests), the UTF-8 well-formedness
// test the importers use to choose how to read a file, and the repair of texts that an importer
// decoded with the wrong character set.
//
// The "ANSI code page" of these functions is UTF-8: everything they produce goes to the system, the
// database or SQL. Old 8-bit data in a legacy page goes through LegacyCodePage.h instead.
// The conversions never fail visibly: a null input gives an empty result, and ill-formed input is
// converted with U+FFFD in place of what cannot be read. Inputs are zero-terminated.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <string>

QRVN_CORE_EXPORT CStringW AnsiToWide(const char* text);
QRVN_CORE_EXPORT CStringW AnsiToWideString(const char* text);
QRVN_CORE_EXPORT std::u16string AnsiToWideStd(const std::string& text); // stops at the first zero byte
QRVN_CORE_EXPORT CStringA WideToAnsi(const char16_t* text);
QRVN_CORE_EXPORT CStringA WideToAnsiString(const char16_t* text);
QRVN_CORE_EXPORT CStringA WideToUtf8(const char16_t* text);
QRVN_CORE_EXPORT CStringA WideToUtf8String(const char16_t* text);
// The text as a standard UTF-8 string (file-system paths, command lines, libraries' arguments).
QRVN_CORE_EXPORT std::string WideToUtf8Std(const char16_t* text);
inline std::string WideToUtf8Std(const CStringW& text) { return WideToUtf8Std(text.GetString()); }
// Converts UTF-8 and keeps at most maxChars UTF-16 units (-1 or any negative value: all). A
// surrogate pair that the limit would split is left out whole.
QRVN_CORE_EXPORT CStringW Utf8ToWideN(const char* text, int maxChars);
QRVN_CORE_EXPORT CStringW Utf8ToWide(const char* text);

// Case changes in place with the simple (one-to-one) mappings of the Unicode character database,
// as the system's character-case functions do: the length never changes (ß stays ß) and i becomes
// I whatever the language.
QRVN_CORE_EXPORT void MakeUpperLocale(CStringW& text);
QRVN_CORE_EXPORT void MakeLowerLocale(CStringW& text);

// Results of ValidateUtf8.
constexpr int kUtf8WellFormed = 0;
constexpr int kUtf8Truncated = 1;  // the last sequence is cut off by the end of the range
constexpr int kUtf8IllFormed = 2;

// Checks the bytes [first, end) against the well-formed UTF-8 sequences of the Unicode Standard
// (no overlong forms, no surrogates, nothing above U+10FFFF).
QRVN_CORE_EXPORT int ValidateUtf8(const BYTE* first, const BYTE* end);
QRVN_CORE_EXPORT int ValidateUtf8Text(const char* text);

// 2 * count upper-case hexadecimal digits. A count of 0x40000000 or more throws
// CInvalidArgException* (the string could not hold it).
QRVN_CORE_EXPORT CStringA BytesToHex(const void* bytes, size_t count);
// The same digits into target, which is emptied first.
QRVN_CORE_EXPORT void BytesToHexAppend(const void* bytes, size_t count, CStringA& target);
// SHA-256 of the text's bytes (no terminator) as 64 upper-case hexadecimal digits.
QRVN_CORE_EXPORT CStringA CalcSha256Hex(const char* text);

// Repairs a text that an importer decoded with the wrong character set, judged by its bytes in the
// legacy 8-bit page (windows-1252):
//  - bytes that read as UTF-16LE text (a Unicode text read as 8-bit) give that text,
//  - bytes that are well-formed UTF-8 with non-ASCII sequences (a UTF-8 text read as 8-bit) give
//    the UTF-8 text,
//  - anything else, and every text the page cannot hold (it was never 8-bit), comes back unchanged.
QRVN_CORE_EXPORT std::u16string RecodeWideText(const std::u16string& text);
