// GoogleRecordBlobs: the stored bytes of the Google account record (the device row's blob), of a
// synchronized calendar and of a synchronized task list (their folder rows' blobs). The synchronization
// library reads and writes the same blobs, so the layout never changes:
//
//   marker, version, fields (32-bit little-endian numbers; texts as a 32-bit count of UTF-16LE units
//   and the units), marker again; zero bytes after it up to the next multiple of 256.
//
//   account   0x00100128 (GoogleAccountBlob.h, inside src/online only: its tokens are read and written
//             sealed through SyncSettingsStore.h)
//   calendar  0x00300128, version 0x00010001: access role, colour id, background, foreground,
//             primary flag, etag, Google identifier, name, time zone.
//   task list 0x00600128, version 0x00010001: primary flag, Google identifier, name.
//
// Writers write at the file's position; readers read the memory file from its start and leave it
// empty. Every failure is logged and gives FALSE; fields read before it keep what was read.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CFile;
class CGoogleCalendarInfo;
class CGoogleFolderInfo;
class CMemFile;

namespace googleblob {
constexpr DWORD kAccountMarker = 0x00100128;
constexpr DWORD kCalendarMarker = 0x00300128;
constexpr DWORD kFolderMarker = 0x00600128;
} // namespace googleblob

QRVN_ONLINE_EXPORT BOOL WriteGoogleCalendarInfo(CFile& file, const CGoogleCalendarInfo& calendar);
// The record is not cleared first; an empty file gives FALSE.
QRVN_ONLINE_EXPORT BOOL ReadGoogleCalendarInfo(CMemFile& file, CGoogleCalendarInfo& calendar);
QRVN_ONLINE_EXPORT BOOL WriteGoogleFolderInfo(CFile& file, const CGoogleFolderInfo& folder);
QRVN_ONLINE_EXPORT BOOL ReadGoogleFolderInfo(CMemFile& file, CGoogleFolderInfo& folder);
