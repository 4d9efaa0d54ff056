// LegacyResults: what the older product's storage, records and conversion answer besides their result
// codes, and its data format versions. The codes are the program's table's (QRVN_E_LEGACY_* and the few
// shared ones, core/log/ResultCodesLegacy.inc): they are handed across the two libraries' exports, so their
// values never change.
#pragma once

#include "platform/base/PlatformTypes.h"

namespace pvra {

constexpr HRESULT kOutOfMemory = 14; // plain system number, as the old code gives it

// Data format versions: major * 0x10000 + minor.
constexpr DWORD kFormat11 = 0x10001;
constexpr DWORD kFormat14 = 0x10004;
constexpr DWORD kFormat25 = 0x20005;
constexpr DWORD kFormat50 = 0x50000;
constexpr DWORD kFormat60 = 0x60000;
constexpr DWORD kFormat70 = 0x70000;
constexpr DWORD kFormatCurrent = 0xB0000;

// True for the six older versions the conversion reads.
bool IsConvertibleFormat(DWORD version);

} // namespace pvra
