// SettingsRecord: the envelope shared by the locations, print-style and web-settings records (magic,
// length, 12, magic, length, inner version, body, zeros so that length - 12 is whole 16-byte blocks)
// and the reading of their texts, which older files store as 8-bit text.
#pragma once

#include "legacy/SharedFiles/CByteStream.h"

#include <vector>

namespace pvra {

// Starts a record: magic, 0, 12, magic, 0, inner version.
void BeginSettingsRecord(CByteStream& stream, DWORD magic, DWORD innerVersion);
// Pads and fills in both length words.
std::vector<BYTE> FinishSettingsRecord(CByteStream& stream);
// Checks magic, skips two words, checks magic, skips one word; returns the sixth word.
DWORD ReadSettingsEnvelope(CByteStream& stream, DWORD magic);
// A text in either archive form; files up to 0x5FFFF hold 8-bit text, which a wide text in that
// place is narrowed to first.
CString ReadSettingsText(CByteStream& stream, DWORD storageVersion);
// True for the versions whose settings records have the current layout.
bool HasCurrentSettingsLayout(DWORD storageVersion);

} // namespace pvra
