/*
 * Probes two configured addresses in turn with connect-only libcurl transfers. The second is tried
 * just when the first fails, and its code is then the result.
 */
#include "itemman/SyncConnectionCheck.h"

#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/text/StringConversions.h"

#include "core/libraries/CurlLibrary.h"

namespace {

constexpr long kConnectTimeoutSeconds = 15;

int ConnectTo(const CString& address)
{
    // A library that cannot be loaded counts as a failed connection, with a libcurl code like the
    // other failures.
    if (FAILED(LoadCurl()))
        return int(CURLE_FAILED_INIT);
    CURL* handle = curl_easy_init();
    if (!handle)
        return int(CURLE_FAILED_INIT);
    const std::string url = WideToUtf8Std(address);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return int(code);
}

} // namespace

CString GetSyncSettingsKey()
{
    return GetProgramRegistryPath(nullptr, u"Sync");
}

bool IsSyncConnectionCheckOn()
{
    return RegReadDword(HKEY_CURRENT_USER, GetSyncSettingsKey(), u"SCIC", 1) != 0;
}

int CheckSyncConnection()
{
    const CString key = GetSyncSettingsKey();
    int code = ConnectTo(RegReadString(HKEY_CURRENT_USER, key, u"CCG", kDefaultGoogleCheckAddress));
    // With both hosts unresponsive, the call can block for about 2 x 15 = 30 seconds.
    if (code != 0)
        code = ConnectTo(RegReadString(HKEY_CURRENT_USER, key, u"CCW", kDefaultWebCheckAddress));
    return code;
}
