// SyncChecksums: the two checksums the stored synchronization data keeps beside the items: the notes
// checksum (CNOT) that tells whether an item's notes changed since the last run, and the 32-bit key
// (UIDR) of a remote record's id. Both are the plain CRC-32 of core/crypto/Crc32.h (initial value 0, no
// final inversion), so their values are stored and must never change.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

class CBaseObj;

namespace syncsum {
constexpr HRESULT kNotesNotConverted = HRESULT(0x80070057);
} // namespace syncsum

// The checksum of an item's notes (RTF, or plain text, as the item keeps them): 0 for empty notes;
// otherwise the CRC-32 of the UTF-8 bytes of their plain text, line ends as CR. Contacts
// (trimEnds) ignore tabs, blanks and CRs at both ends of the text; events and tasks count them. Notes
// that cannot be converted log kNotesNotConverted and give 0.
QRVN_SYNC_EXPORT DWORD ComputeNotesChecksum(const CStringA& notes, bool trimEnds);
// UIDR of a remote id: the CRC-32 of the UTF-16LE units of the id with a-z upper-cased (the C runtime's
// ordinal upper-casing: other letters keep their case, so "é" and "É" give different keys).
QRVN_SYNC_EXPORT DWORD ComputeRemoteIdChecksum(const CString& id);
// The CRC-32 of an item's byte stream in one format (for events: 102 times and recurrence, 103
// reminders): how the stored data tells which part of an item changed.
QRVN_SYNC_EXPORT DWORD ComputeStreamChecksum(const CBaseObj& item, int format);
