// GoogleAccountBlob: the stored bytes of the Google account record (the device row's blob) as they
// are, tokens and all:
//
//   marker 0x00100128, version 0x00010002: contacts data version, kept number, access flag, e-mail,
//   access token, refresh token, contact-groups sync token, calendar-list etag, calendar-list sync
//   token, marker again (the layout of GoogleRecordBlobs.h). Version 0x00010001 (read only): e-mail,
//   access token, refresh token, an unused text, calendar-list etag, calendar-list sync token.
//
// The tokens in a stored record are sealed secrets: these two neither seal nor open them, so they are
// for src/online alone (the layer check refuses this header elsewhere). Everyone else reads and writes
// the record through ReadAccountRecord and WriteAccountRecord (SyncSettingsStore.h).
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CFile;
class CGoogleAccountInfo;
class CMemFile;

QRVN_ONLINE_EXPORT BOOL WriteGoogleAccountInfo(CFile& file, const CGoogleAccountInfo& account);
// Clears the record first (the kept number stays); an empty file reads as TRUE with no account.
QRVN_ONLINE_EXPORT BOOL ReadGoogleAccountInfo(CMemFile& file, CGoogleAccountInfo& account);
