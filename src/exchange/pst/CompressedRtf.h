// CompressedRtf: the compressed RTF of Outlook message bodies (PidTagRtfCompressed, the "LZFu" format
// of [MS-OXRTFCP]). A 16-byte header (compressed size + 12, raw size, type "LZFu" or "MELA", CRC) is
// followed by runs of a control byte and eight tokens: a literal byte, or a big-endian reference of a
// 12-bit offset into a 4096-byte ring dictionary and a 4-bit length - 2. The dictionary starts with a
// fixed RTF prefix; a reference to the current write position ends the data. The CRC (plain CRC-32,
// initial value 0) covers the compressed contents. Input comes from outside: every size is checked,
// and output never exceeds the raw size the header gives.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pst {

// The header's type words.
constexpr uint32_t kRtfCompressed = 0x75465A4C;    // "LZFu"
constexpr uint32_t kRtfUncompressed = 0x414C454D;  // "MELA"

// Decompresses into rtf (the bytes as they are, 8-bit). 0, or QRVN_E_INVALID_DATA for a header that
// does not fit the data, an unknown type, a CRC that does not match or data that ends without its end
// marker (rtf then empty).
QRVN_PST_EXPORT HRESULT DecompressRtf(const uint8_t* data, size_t size, std::string& rtf);

// The body text the import stores: the decompressed bytes up to the raw size, bytes below 0x80 as they
// are, every byte of 0x80 or more as the RTF escape \'hh (two lower-case digits). A zero byte is
// dropped and the text goes on after it.
QRVN_PST_EXPORT std::string EscapeRtfBytes(const std::string& bytes);

} // namespace pst
