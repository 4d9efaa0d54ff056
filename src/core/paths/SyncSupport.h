// SyncSupport: what the program and the synchronization library share about a synchronization run:
// the names of its log files and of the event that stops it, the hashed form of a Google account
// name, and the proxy the web requests go through.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

namespace synclog {
constexpr int kFull = 0;
constexpr int kHttp = 1;
} // namespace synclog

// The per-user log file "qrvn_log_dba_sync_full_<user>.txt" (kind 0), "..._sync_http_..." (1) or
// "..._sync_unk_..." (any other) in the logs folder's "dba" folder; empty when that folder is unknown.
QRVN_CORE_EXPORT CString GetSyncLogName(int kind);
inline CString GetFullSyncLogName() { return GetSyncLogName(synclog::kFull); }
QRVN_CORE_EXPORT CString GetSyncStopEventName();
// 32 upper-case hexadecimal digits of the MD5 of the account with "@" as "%40", upper-cased, in the
// ANSI code page; empty for an empty account or when no digest can be made (logged).
QRVN_CORE_EXPORT CString BuildSyncDeviceId(const CString& account);

struct QRVN_CORE_EXPORT ProxySettings {
    int mode = 0;            // profile "Sync"/"GSPT": 0 none, 1 the system's, 2 manual
    CString http;            // "host:port" or an address for plain requests
    CString https;
    CString socks;
    CString user;
    CString password;        // never logged
    int autoDetect = 0;
    CString autoConfigUrl;
    CString bypass;
};

// Fills the settings (texts emptied first) and returns 1 when a proxy applies, else 0. The system's
// settings are the environment's http_proxy, https_proxy, all_proxy (as SOCKS) and no_proxy, in
// either case, read as the list "http=...;https=...;socks=..."; manual ones come from "GSPS", "GSPP",
// "GSPZ" and, with "GSPA", "GSPU" and "GSPW" (a sealed password is opened; one that cannot be
// opened reads as empty).
QRVN_CORE_EXPORT int GetProxySettings(ProxySettings& settings);
// Keeps the manual proxy's password as "GSPW" of section "Sync", sealed (core/crypto/SecretTexts.h);
// FALSE, with the stored value unchanged, when it cannot be sealed or written.
QRVN_CORE_EXPORT BOOL StoreProxyPassword(const CString& password);
