// CServiceBase: the program's HTTP client. One object holds one libcurl easy handle and what every
// request made through it shares: the default header lines (User-Agent, and for Google the bearer
// token), the proxy, the user's HTTP settings from the profile, the diagnostic flags and a raw
// request log of its own. ExecuteWithRetry sends one request, turns the outcome into a result code
// (reading Google's JSON error bodies) and repeats it while ShouldRetry asks for it, following
// redirects itself. Peers and host names are always verified; bearer credentials never travel over
// plain http to anything but the machine itself, nor follow a redirect to another host or from https
// to http; every log
// line shows secrets only by their lengths. An object is used by one thread at a time.
#pragma once

#include "core/log/CLogMan.h"
#include "online/HttpHeaders.h"
#include "online/HttpTransport.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <string>
#include <vector>

typedef void CURL;

// A request body: the bytes are the caller's and must outlive the request. data may be null for
// verbs without a body.
struct QRVN_ONLINE_EXPORT HttpRequestBody {
    const char* data = nullptr;
    size_t length = 0;
};

namespace httpresult {
// The response body announced or reached more than the transport's maxResponseBytes.
constexpr HRESULT kResponseTooLarge = HRESULT(0x800700DF);
} // namespace httpresult

namespace httpdiag {
constexpr unsigned kOn = 0x10000;
constexpr unsigned kWholeAddress = 0x20000;
constexpr unsigned kAddressWithoutQuery = 0x40000;
constexpr unsigned kBodySizes = 0x800000;
constexpr unsigned kDiagnosticMode = 0x2830000;
} // namespace httpdiag

class QRVN_ONLINE_EXPORT CServiceBase {
public:
    CServiceBase();
    virtual ~CServiceBase();
    CServiceBase(const CServiceBase&) = delete;
    CServiceBase& operator=(const CServiceBase&) = delete;

    // The one result that ends a request without an error entry: 304 (true) or Google's
    // "updatedMinTooLongAgo" (false).
    virtual bool QuietOnNotModified() const { return true; }
    // "User-Agent: Quorvane/4.1.0.0r" as the only default header line.
    virtual void BuildUserAgent();
    // After a failed attempt: true to send again (address may have been changed, to follow a
    // redirect); outResult (starting as result) is what the request ends with otherwise.
    virtual bool ShouldRetry(HRESULT result, HRESULT previous, int attempt, const HttpHeaderList& responseHeaders,
                             CStringA& address, HRESULT& outResult);
    // "Sync" profile values: "GSSL" secure, "GSGZ" gzip (only while there is no handle), diagnostic
    // mode (request log at the HTTP sync log) and the proxy.
    virtual void LoadSettings();

    // A mode of 0 clears the proxy; the texts are kept only for a non-zero mode.
    void SetProxy(int mode, const CString& http, const CString& https, const CString& socks, const CString& user,
                  const CString& password);
    void SetLogFlags(unsigned flags);
    // Switches the request log on and opens it at path unless it is open already.
    void OpenServiceLog(const CString& path);
    void CloseServiceLog() { m_requestLogOn = 0; }
    int LogExchange(bool request, const HttpHeaderList& headers, const char* verb, const char* address,
                    const char* body, size_t length);
    int LogFailure(bool transport, const HttpHeaderList& headers, int code, const char* text);

    // Creates the libcurl handle when there is none; false when libcurl cannot make one.
    bool EnsureHandle();
    CURL* GetHandle() const { return m_handle; }

    // verb is one of GET POST PUT PATCH DELETE OPTIONS PROPFIND REPORT (exact case). The response
    // header lines (status line first) go to responseHeaders when given; the body, inflated, to
    // responseBody, also for HTTP failures; finalAddress is set only when a redirect changed the
    // address; dateText receives the Date header's value after a success. status: 0 after success,
    // the HTTP status of an HTTP failure, libcurl code * 0x1000000 + HTTP status of a transport
    // failure, 0x10000 for a refused verb or a POST without body, 0x20000 without handle.
    HRESULT ExecuteWithRetry(const char* verb, const CStringA& address, const HttpHeaderList& extraHeaders,
                             HttpRequestBody body, HttpHeaderList* responseHeaders, CStringA& responseBody,
                             CStringA& finalAddress, CStringA& dateText, DWORD& status);
    HRESULT ExecuteOnce(const char* verb, const CStringA& address, const HttpHeaderList& extraHeaders,
                        HttpRequestBody body, HttpHeaderList& responseHeaders, CStringA& responseBody,
                        CStringA& dateText, DWORD& status);
    // The libcurl transfer of one attempt: 0, an HTTP status, or libcurl code * 0x1000000 + status.
    DWORD Transfer(const char* verb, const CStringA& address, HttpRequestBody body, void* requestHeaders,
                   HttpHeaderList& responseHeaders, char* errorBuffer, CStringA& responseBody);

    // Where a transfer's body goes: a body that would pass limit is not taken, and the transfer ends.
    struct BodySink {
        std::string bytes;
        size_t limit = 0;
        bool tooLarge = false;
    };
    // libcurl callbacks (the last argument is the BodySink, HttpRequestBody* cursor or HttpHeaderList
    // the transfer fills or reads).
    static size_t WriteBodyCallback(char* data, size_t size, size_t count, void* body);
    static size_t ReadBodyCallback(char* buffer, size_t size, size_t count, void* source);
    static size_t HeaderLineCallback(char* line, size_t size, size_t count, void* list);

    HttpTransportOptions& TransportOptions() { return m_transport; }
    HttpRetryHooks& RetryHooks() { return m_retryHooks; }

    BOOL m_tokensRenewed = 0;
    int m_gzip = 0;
    int m_secure = 1;
    int m_clockCheck = 0;

    const HttpHeaderList& DefaultHeaders() const { return m_defaultHeaders; }
    unsigned GetLogFlags() const { return m_logFlags; }
    int GetProxyMode() const { return m_proxyMode; }

protected:
    // Sleeps 2^(attempt-1) seconds plus (or, with Retry-After, the server's wait) and a random part.
    void SleepMilliseconds(DWORD milliseconds);
    int RandomMilliseconds();
    // The verb of the request being sent, for retry decisions that depend on it.
    const char* CurrentVerb() const { return m_currentVerb; }

    HttpHeaderList m_defaultHeaders;

private:
    void ApplyProxy(const CStringA& address);
    void ApplyTransportOptions(void*& resolveList);
    HRESULT MapHttpFailure(DWORD httpStatus, const CStringA& address, const HttpHeaderList& headers,
                           const CStringA& body);
    bool CheckServerClock(const char* verb, const CStringA& address, const CStringA& dateText);
    CStringA AddressForLog(const CStringA& address) const;

    CStringA m_httpProxy, m_httpsProxy, m_socksProxy, m_proxyUser, m_proxyPassword, m_proxyBypass;
    CURL* m_handle = nullptr;
    int m_requestLogOn = 0;
    int m_proxyMode = 0;
    CLogMan m_requestLog;
    unsigned m_logFlags = 0;
    HttpTransportOptions m_transport;
    HttpRetryHooks m_retryHooks;
    const char* m_currentVerb = "";
    // Set while a redirect has taken the request to another host than the caller named.
    bool m_withholdAuthorization = false;
};
