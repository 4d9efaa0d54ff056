// TextFunctions: the number and text functions of the function library (FINT2HEX, FHEXS2INTS,
// FCRC32, FM2D, FGETLIBVERSION). Texts from the engine are zero-terminated UTF-8 in buffers of the
// declared CSTRING length in characters of up to 4 bytes, plus one; results go into the caller's own
// buffer, never beyond it.
#pragma once

#include "engine/udf/functions/Utf8Cut.h"

#include <cstddef>

namespace udf {

// Buffer sizes of the declared CSTRING arguments (declared length + terminator).
constexpr size_t kInt2HexBuffer = 9;     // CSTRING(8)
constexpr size_t kHexTextBuffer = 251;                        // CSTRING(250) result: digits only
constexpr size_t kHexInputBuffer = CStringBufferBytes(250);  // CSTRING(250)
constexpr size_t kCrcTextBuffer = CStringBufferBytes(1023);  // CSTRING(1023)

// The library's interface version (3.5.0.0); it stays while the file's own version moves on.
constexpr int kLibraryInterfaceVersion = 0x03050000;

// "%08X" of the 32-bit value into the 9-byte buffer; returns the buffer.
char* Int2Hex(const int* value, char* buffer);

// Reads a hexadecimal number (leading blanks, an optional sign and 0x prefix, as the C library
// reads one) and writes it in decimal digits into result. requestedSize is the caller's idea of the
// result buffer's size; it is never trusted beyond the real buffer (kHexTextBuffer bytes). The
// result is empty when no number is read, the number is all ones (64 bits), or the digits and the
// terminator do not fit. Returns result.
char* HexToDecimalText(const char* text, const int* requestedSize, char* result);

// CRC-32 of the text's UTF-16LE bytes (no terminator): standard form (start 0xFFFFFFFF, result
// inverted) for a non-zero mode, the plain form (start 0, not inverted) for mode 0.
int TextCrc32(const char* text, const int* mode);

// Minutes as days.
double MinutesToDays(const int* minutes);

} // namespace udf
