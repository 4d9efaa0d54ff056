// SyncConnectionCheck: whether the computer reaches the internet before a synchronization run, as the
// profile's "Sync"/"SCIC" switch asks. Two addresses are tried, a Google API host first and then a
// well-known public web site, each only up to an established connection (no request is sent). Both
// addresses are settings of the "Sync" section ("CCG", "CCW"), so a site without the public internet
// can name hosts of its own.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

inline constexpr const char16_t* kDefaultGoogleCheckAddress = u"https://www.googleapis.com/";
inline constexpr const char16_t* kDefaultWebCheckAddress = u"https://www.wikipedia.org/";

// The profile's "Sync" section, where the synchronization settings live.
CString GetSyncSettingsKey();
// Whether the check is on ("SCIC", default 1).
bool IsSyncConnectionCheckOn();
// 0 when one of the two addresses can be connected to; else the last connection failure as libcurl
// reports it (non-zero).
int CheckSyncConnection();
