// Crc32: CRC-32 with the reflected polynomial 0xEDB88320 in two forms:
//  - standard (zlib, PKZIP): initial value 0xFFFFFFFF and a final inversion; "123456789" gives 0xCBF43926,
//  - plain: initial value 0 and no final inversion. Item checksums, custom-field identifiers and the
//    profile key of a database path use it, so its values are stored and must never change.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

QRVN_CORE_EXPORT DWORD CalcCrc32(const void* bytes, size_t length, bool standard = false);
// Over the UTF-16LE bytes of a zero-terminated text (no terminator); the program uses the plain form.
QRVN_CORE_EXPORT DWORD CalcCrc32W(const char16_t* text, bool standard = false);
// Over the bytes of a zero-terminated text (no terminator); the program uses the standard form.
QRVN_CORE_EXPORT DWORD CalcCrc32A(const char* text, bool standard = true);
