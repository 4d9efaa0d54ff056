/*
 * Derives what a synchronization run needs from the profile, the environment and the account name:
 * log file names, the stop event's name, a hashed identifier and the proxy. GetProxySettings
 * clears the caller's settings, reads the mode and hands over to one of two readers. The system
 * reader folds the environment variables into one list text and then takes it apart again by
 * scheme. The manual reader works on the profile's registry values and opens the password that
 * StoreProxyPassword sealed under the same value name.
 */
#include "core/paths/SyncSupport.h"

#include "core/crypto/CryptoHelpers.h"
#include "core/crypto/SecretTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/text/StringConversions.h"
#include "platform/registry/Registry.h"

#include <cstdlib>
#include <string>

namespace {

// The first variable of the two spellings that is set.
CString EnvironmentValue(const char* lower, const char* upper)
{
    const char* value = std::getenv(lower);
    // A lower-case variable that is set but empty counts as missing, so the upper-case one is
    // still asked.
    if (!value || !*value)
        value = std::getenv(upper);
    return value ? Utf8ToWide(value) : CString();
}

// The environment's proxies as the system's list: "http=...;https=...;socks=...".
CString SystemProxyList(CString& bypass)
{
    CString list;
    const struct {
        const char16_t* scheme;
        const char* lower;
        const char* upper;
    } entries[] = {{u"http", "http_proxy", "HTTP_PROXY"}, {u"https", "https_proxy", "HTTPS_PROXY"},
                   {u"socks", "all_proxy", "ALL_PROXY"}};
    // With http_proxy "a:1" and all_proxy "b:2" the list becomes "http=a:1;socks=b:2"; a scheme
    // without a value leaves neither an entry nor a stray semicolon.
    for (const auto& entry : entries) {
        const CString value = EnvironmentValue(entry.lower, entry.upper);
        if (value.IsEmpty())
            continue;
        if (!list.IsEmpty())
            list += u';';
        list += CString(entry.scheme) + u"=" + value;
    }
    // Filled even when the list stays empty, so a bypass text alone does not mean that a proxy
    // applies.
    bypass = EnvironmentValue("no_proxy", "NO_PROXY");
    return list;
}

// The text after "<scheme>=" up to the next ';', else the next blank, else the end.
CString ListEntry(const CString& list, const char16_t* scheme)
{
    // The "=" is part of the key, which keeps "http" from matching the start of "https=". In
    // "http=a:1;https=b:2" the key "https=" is found at 9, so the value starts at 15 and, with no
    // separator after it, runs to the end.
    const CString key = CString(scheme) + u"=";
    const int start = list.Find(key);
    if (start < 0)
        return CString();
    const int valueStart = start + key.GetLength();
    int end = list.Find(u';', valueStart);
    if (end < 0)
        end = list.Find(u' ', valueStart);
    return end < 0 ? list.Mid(valueStart) : list.Mid(valueStart, end - valueStart);
}

int ReadSystemProxy(ProxySettings& settings)
{
    CString list = SystemProxyList(settings.bypass);
    if (list.IsEmpty())
        return 0;
    list.MakeLower();
    if (list.Find(u'=') < 0) {
        settings.http = settings.https = settings.socks = list;
    } else {
        settings.http = ListEntry(list, u"http");
        settings.https = ListEntry(list, u"https");
        settings.socks = ListEntry(list, u"socks");
    }
    return settings.http.IsEmpty() && settings.https.IsEmpty() && settings.socks.IsEmpty() ? 0 : 1;
}

int ReadManualProxy(ProxySettings& settings, const CString& syncKey)
{
    const CString server = RegReadString(HKEY_CURRENT_USER, syncKey, u"GSPS", u"");
    const DWORD port = RegReadDword(HKEY_CURRENT_USER, syncKey, u"GSPP", 0);
    // A missing port reads as 0, so an absent port and a stored 0 are both treated as incomplete,
    // and the run goes on without a proxy.
    if (server.IsEmpty() || port == 0) {
        QLOG_LINE(server + u":" + CString(std::to_string(port).c_str()), 3);
        QLOG_ERROR(QRVN_E_PROXY_INCOMPLETE, CString());
        return 0;
    }
    const CString address = server + u":" + CString(std::to_string(port).c_str());
    // One address serves either the web schemes or SOCKS: 0 or a missing value picks http and
    // https together, anything else picks SOCKS.
    if (RegReadDword(HKEY_CURRENT_USER, syncKey, u"GSPZ", 0) == 0)
        settings.http = settings.https = address;
    else
        settings.socks = address;
    if (RegReadDword(HKEY_CURRENT_USER, syncKey, u"GSPA", 0) != 0) {
        settings.user = RegReadString(HKEY_CURRENT_USER, syncKey, u"GSPU", u"");
        // Sealed at rest; a password written before that reads as it was, one that does not open as none.
        OpenSecretText(RegReadString(HKEY_CURRENT_USER, syncKey, u"GSPW", u""), settings.password);
    }
    return 1;
}

} // namespace

CString GetSyncLogName(int kind)
{
    const char16_t* word = kind == synclog::kFull ? u"sync_full" : kind == synclog::kHttp ? u"sync_http" : u"sync_unk";
    return GetPerUserTextFilePath(u"qrvn_logs", u"dba", u"qrvn_log_%s", (CString(u"dba_") + word).GetString());
}

CString GetSyncStopEventName()
{
    return u"Local\\qrvnsyncstop";
}

CString BuildSyncDeviceId(const CString& account)
{
    if (account.IsEmpty())
        return CString();
    CString text = account;
    text.Replace(u"@", u"%40");
    text.MakeUpper();
    const CStringA bytes = WideToAnsi(text);
    BYTE digest[kMd5Size];
    if (!CalcMd5Digest(digest, bytes.GetString(), size_t(bytes.GetLength()))) {
        QLOG_LINE(account, 3);
        return CString();
    }
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    CString hash;
    for (BYTE b : digest) {
        // The high half of the byte comes first, so 0x3F gives "3F".
        hash += kHex[b >> 4];
        hash += kHex[b & 0x0F];
    }
    return hash;
}

int GetProxySettings(ProxySettings& settings)
{
    settings = ProxySettings();
    const CString syncKey = GetProgramRegistryPath(nullptr, u"Sync");
    // A missing value reads as 1, so a profile without this setting follows the environment.
    settings.mode = int(RegReadDword(HKEY_CURRENT_USER, syncKey, u"GSPT", 1));
    switch (settings.mode) {
    case 0:
        return 0;
    case 1:
        return ReadSystemProxy(settings);
    case 2:
        return ReadManualProxy(settings, syncKey);
    default:
        // An unknown mode is logged and treated as no proxy, but settings.mode keeps the number
        // that was read.
        QLOG_LINE(CString(std::to_string(settings.mode).c_str()), 3);
        QLOG_ERROR(QRVN_E_PROXY_INCOMPLETE, CString());
        return 0;
    }
}

BOOL StoreProxyPassword(const CString& password)
{
    CString sealed;
    // Sealing comes before the write, so a failure here leaves the stored password as it was.
    if (!SealSecretText(password, sealed))
        return FALSE;
    return WriteProfileString(u"Sync", u"GSPW", sealed.GetString());
}
