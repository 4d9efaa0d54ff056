// ArchiveStrings: texts in the framework archive's form, as the settings, item-type and category
// records hold them: a wide text is 0xFF, 0xFFFE, then the count (one byte below 0xFF; else 0xFF and
// 16 bits below 0xFFFE; else 0xFFFF as 16 bits and 32 bits), then UTF-16LE units; an 8-bit text
// (records before 6.0) has the same count without the 0xFF 0xFFFE mark, then windows-1252 bytes.
#pragma once

#include "legacy/SharedFiles/CByteStream.h"

namespace pvra {

void WriteArchiveString(CByteStream& stream, const CString& text);
CString ReadArchiveString(CByteStream& stream);
CString ReadArchiveStringNarrow(CByteStream& stream);
// Test fixtures of older records write 8-bit texts.
void WriteArchiveStringNarrow(CByteStream& stream, const CString& text);

} // namespace pvra
