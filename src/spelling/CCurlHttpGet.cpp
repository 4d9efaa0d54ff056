/*
 * Performs one blocking HTTP GET per call on a libcurl handle of its own and collects the answer
 * in a string of limited size. The write callback keeps the limit, and the transfer code and HTTP
 * status are packed into one status word. Only a finished transfer with a status from 200 to 299
 * gives S_OK.
 */
#include "spelling/CCurlHttpGet.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/text/StringConversions.h"

#include <curl/curl.h>

#include <mutex>

namespace {

struct BodySink {
    std::string* body;
    size_t maxBody;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<BodySink*>(userData);
    size_t bytes = size * count;
    // Tested before appending, so body never exceeds maxBody: at a limit of 100 with 90 bytes
    // held, 10 more are taken and 11 are refused.
    if (sink->body->size() + bytes > sink->maxBody) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->body->append(data, bytes);
    return bytes;
}

void InitCurlOnce()
{
    static std::once_flag once;
    // Threads that make their first requests together wait here until the set-up is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CStringA MakeRequestValidationValue(const CStringA& url)
{
    return CalcSha256Hex(url.GetString());
}

CCurlHttpGet::CCurlHttpGet(bool allowPlainHttp, bool gzip) : m_allowPlainHttp(allowPlainHttp), m_gzip(gzip) {}

HRESULT CCurlHttpGet::Get(const CStringA& url, const std::vector<CStringA>& headers, size_t maxBody, DWORD& status,
                          std::string& body)
{
    InitCurlOnce();
    status = 0;
    body.clear();
    CURL* curl = curl_easy_init();
    if (!curl)
        return QLOG_ERROR(E_OUTOFMEMORY, CString(u"No transfer handle"));
    curl_slist* lines = nullptr;
    for (const CStringA& header : headers)
        lines = curl_slist_append(lines, header.GetString());
    BodySink sink{&body, maxBody};
    curl_easy_setopt(curl, CURLOPT_URL, url.GetString());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, m_allowPlainHttp ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvane");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (m_gzip)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    CURLcode code = curl_easy_perform(curl);
    long httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    // libcurl does not copy the header list, so it may be freed only after the transfer.
    curl_slist_free_all(lines);
    curl_easy_cleanup(curl);

    status = MakeHttpStatusWord(DWORD(code), DWORD(httpStatus));
    // A body cut off at the limit is dropped, while the body of an HTTP error stays for the
    // caller's log.
    if (sink.tooLarge)
        body.clear();
    if (code != CURLE_OK || httpStatus < 200 || httpStatus > 299) {
        CString text;
        text.Format(u"GET %s: transfer code %d (%s), HTTP status %ld", Utf8ToWide(url.GetString()).GetString(),
                    int(code), Utf8ToWide(curl_easy_strerror(code)).GetString(), httpStatus);
        return QLOG_ERROR(HRESULT(0x800407A0), text);
    }
    return S_OK;
}
