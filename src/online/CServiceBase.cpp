#include "online/CServiceBase.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/ProductInfo.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/SyncSupport.h"
#include "core/text/StringConversions.h"
#include "online/CGzipDecoder.h"
#include "online/LogRedaction.h"
#include "platform/registry/Registry.h"

#include "core/libraries/CurlLibrary.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// "http://user:secret@host:port" as "http://host:port": the environment's proxies may carry a password.
std::string WithoutUserInfo(const CString& proxy)
{
    std::string text = WideToUtf8(proxy.GetString()).Std();
    const size_t start = text.find("://");
    const size_t from = start == std::string::npos ? 0 : start + 3;
    const size_t at = text.find('@', from);
    if (at != std::string::npos && text.find('/', from) > at)
        text.erase(from, at + 1 - from);
    return text;
}

// The request log's time stamps do not follow the user's locale, so support staff can read any log.
std::string LocalTimeText()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

CServiceBase::CServiceBase() : m_transport(DefaultHttpTransportOptions()), m_retryHooks(DefaultHttpRetryHooks()) {}

CServiceBase::~CServiceBase()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
    m_requestLog.Close();
}

bool CServiceBase::EnsureHandle()
{
    if (m_handle)
        return true;
    if (!EnsureHttpLibrary())
        return false;
    m_handle = curl_easy_init();
    return m_handle != nullptr;
}

void CServiceBase::BuildUserAgent()
{
    m_defaultHeaders.clear();
    m_defaultHeaders.push_back(CStringA("User-Agent: ") + WideToAnsi(product::kName) + "/" +
                               WideToAnsi(product::kVersionText));
}

void CServiceBase::LoadSettings()
{
    const CString syncKey = GetProgramRegistryPath(nullptr, u"Sync");
    m_secure = RegReadDword(HKEY_CURRENT_USER, syncKey, u"GSSL", 1) != 0;
    if (!m_handle)
        m_gzip = RegReadDword(HKEY_CURRENT_USER, syncKey, u"GSGZ", 1) != 0;
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    if (options && options->m_syncDiagnosticMode) {
        QLOG_LINE(u"Diagnostic Mode Sync", 0);
        SetLogFlags(httpdiag::kDiagnosticMode);
        OpenServiceLog(GetSyncLogName(synclog::kHttp));
    } else {
        SetLogFlags(0);
    }
    ProxySettings proxy;
    const int use = GetProxySettings(proxy);
    if (use == 0)
        return;
    SetProxy(use, proxy.http, proxy.https, proxy.socks, proxy.user, proxy.password);
    m_proxyBypass = WideToUtf8(proxy.bypass.GetString());
    std::string line = "Proxy " + std::to_string(proxy.mode) + " : " + std::to_string(proxy.autoDetect) + " : " +
                       WithoutUserInfo(proxy.http) + "," + WithoutUserInfo(proxy.https) + "," +
                       WithoutUserInfo(proxy.socks) + "," + WideToUtf8(proxy.autoConfigUrl.GetString()).Std() + "," +
                       WideToUtf8(proxy.bypass.GetString()).Std();
    if (!proxy.user.IsEmpty())
        line += "," + WideToUtf8(proxy.user.GetString()).Std() + ":" + std::to_string(proxy.password.GetLength());
    QLOG_LINE(Utf8ToWide(line.c_str()), 0);
}

void CServiceBase::SetProxy(int mode, const CString& http, const CString& https, const CString& socks,
                            const CString& user, const CString& password)
{
    m_proxyMode = mode;
    m_httpProxy.Empty();
    m_httpsProxy.Empty();
    m_socksProxy.Empty();
    m_proxyUser.Empty();
    m_proxyPassword.Empty();
    if (mode == 0)
        return;
    m_httpProxy = WideToAnsiString(http.GetString());
    m_httpsProxy = WideToAnsiString(https.GetString());
    m_socksProxy = WideToAnsiString(socks.GetString());
    m_proxyUser = WideToAnsiString(user.GetString());
    m_proxyPassword = WideToAnsiString(password.GetString());
}

void CServiceBase::SetLogFlags(unsigned flags)
{
    if (flags & httpdiag::kOn) {
        const unsigned both = httpdiag::kWholeAddress | httpdiag::kAddressWithoutQuery;
        if ((flags & both) == both) {
            QLOG_ERROR(HRESULT(flags), CString());
            flags &= ~both;
        }
        m_logFlags = flags;
        return;
    }
    if (flags != 0)
        QLOG_ERROR(HRESULT(flags), CString());
    m_logFlags = 0;
}

void CServiceBase::OpenServiceLog(const CString& path)
{
    m_requestLogOn = 1;
    if (m_requestLog.IsOpen())
        return;
    const HRESULT hr = m_requestLog.OpenLogFile(path, 'h', TRUE, 3);
    if (hr != S_OK)
        QLOG_ERROR(hr, path);
}

int CServiceBase::LogExchange(bool request, const HttpHeaderList& headers, const char* verb, const char* address,
                              const char* body, size_t length)
{
    if (!m_requestLogOn)
        return 0;
    m_requestLog.WriteRawLine("");
    m_requestLog.WriteRawLine(std::string(79, request ? '_' : '-').c_str());
    m_requestLog.WriteRawLine(((request ? "Request at: " : "Response received at: ") + LocalTimeText()).c_str());
    m_requestLog.WriteRawLine(RedactSecrets(std::string(verb ? verb : "") + " to: " + (address ? address : "")).c_str());
    bool compressed = false;
    for (const CStringA& line : headers) {
        m_requestLog.WriteRawLine(RedactSecrets("Header: " + line.Std()).c_str());
        if (request && !compressed && line.CompareNoCase("Content-Encoding: gzip") == 0)
            compressed = true;
    }
    if (!body)
        return 0;
    std::string text(body, length);
    if (request && compressed) {
        CStringA inflated;
        GunzipBuffer(reinterpret_cast<const BYTE*>(body), DWORD(length), inflated);
        text = inflated.Std();
    }
    if (!request)
        m_requestLog.WriteRawLine(("Content-Length: " + std::to_string(strnlen(body, length))).c_str());
    m_requestLog.WriteRawLine(RedactSecrets(text).c_str());
    return 0;
}

int CServiceBase::LogFailure(bool transport, const HttpHeaderList& headers, int code, const char* text)
{
    if (!m_requestLogOn)
        return 0;
    m_requestLog.WriteRawLine("");
    m_requestLog.WriteRawLine(std::string(79, '=').c_str());
    std::string entry = "Error occured at: " + LocalTimeText() + "\r\n";
    entry += transport ? "CURL error [ " + std::to_string(code) + " ] - " + (text ? text : "")
                       : "HTTP error ( " + std::to_string(code) + " ) response:";
    m_requestLog.WriteRawLine(RedactSecrets(entry).c_str());
    if (!transport)
        for (const CStringA& line : headers)
            m_requestLog.WriteRawLine(RedactSecrets("Header: " + line.Std()).c_str());
    if (text && *text) {
        std::string body;
        for (const char* p = text; *p; ++p) {
            if (*p == '\n' && (p == text || p[-1] != '\r'))
                body += '\r';
            body += *p;
        }
        m_requestLog.WriteRawLine(RedactSecrets(body).c_str());
    }
    return 0;
}

size_t CServiceBase::WriteBodyCallback(char* data, size_t size, size_t count, void* body)
{
    auto* sink = static_cast<BodySink*>(body);
    if (!sink)
        return 0;
    const size_t n = size * count;
    // Returning less than was handed over ends the transfer.
    if (n > sink->limit - std::min(sink->limit, sink->bytes.size())) {
        sink->tooLarge = true;
        return 0;
    }
    sink->bytes.append(data, n);
    return n;
}

size_t CServiceBase::ReadBodyCallback(char* buffer, size_t size, size_t count, void* source)
{
    auto* cursor = static_cast<HttpRequestBody*>(source);
    const size_t room = size * count;
    if (!cursor || room == 0 || cursor->length == 0)
        return 0;
    const size_t copied = std::min(room, cursor->length);
    std::memcpy(buffer, cursor->data, copied);
    cursor->data += copied;
    cursor->length -= copied;
    return copied;
}

size_t CServiceBase::HeaderLineCallback(char* line, size_t size, size_t count, void* list)
{
    const size_t n = size * count;
    if (!list)
        return 0;
    auto* headers = static_cast<HttpHeaderList*>(list);
    if (n > 2) {
        if (line[n - 2] == '\r' && line[n - 1] == '\n') {
            headers->emplace_back(line, int(n - 2));
        } else {
            headers->emplace_back(line, int(n));
            LogErrorTextA(RedactSecrets(std::string(line, n)).c_str());
        }
    } else if (!(n == 2 && line[0] == '\r' && line[1] == '\n')) {
        LogErrorTextA(std::to_string(n).c_str());
    }
    return n;
}

void CServiceBase::SleepMilliseconds(DWORD milliseconds)
{
    if (m_retryHooks.sleep)
        m_retryHooks.sleep(milliseconds);
}

int CServiceBase::RandomMilliseconds()
{
    return m_retryHooks.random ? m_retryHooks.random() % 1000 : 0;
}
