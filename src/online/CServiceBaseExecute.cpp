// The request engine of CServiceBase: one attempt, its classification into result codes, and the
// loop that repeats it while the retry decision asks for it.
#include "online/CServiceBase.h"

#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/StringConversions.h"
#include "online/GoogleErrorReply.h"
#include "online/HttpAddress.h"
#include "online/HttpDates.h"
#include "online/LogRedaction.h"
#include "platform/dates/Clock.h"
#include "platform/dates/COleDateTime.h"

#include "core/libraries/CurlLibrary.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace httpresult;

// Redaction runs on the narrow text before it is widened. Log text that comes from addresses,
// replies or libcurl should pass through here, because CString values joined directly into a log
// line are not redacted.
CString Text(const std::string& text)
{
    return Utf8ToWide(RedactSecrets(text).c_str());
}

CString Number(long long value)
{
    return CString(std::to_string(value).c_str());
}

// 304 is left out on purpose: it has no new address to go to and is treated as an answer in its
// own right.
bool IsRedirectStatus(DWORD status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The counterpart of IsRedirectStatus for result codes, covering the five codes StatusResult gives
// for those statuses. ShouldRetry sees only the result, so a redirect status added to one list
// must be added to the other and to StatusResult.
bool IsRedirectResult(HRESULT result)
{
    return result == QRVN_E_HTTP_MOVED_PERMANENTLY || result == QRVN_E_HTTP_FOUND || result == QRVN_E_HTTP_SEE_OTHER || result == QRVN_E_HTTP_TEMPORARY_REDIRECT ||
           result == QRVN_E_HTTP_PERMANENT_REDIRECT;
}

// Header names are case-insensitive, hence CompareNoCase. The 14 characters include the colon, so
// a longer name that merely starts with the same word does not match.
bool IsAuthorizationLine(const CStringA& line)
{
    return line.Left(14).CompareNoCase("Authorization:") == 0;
}

// One row maps a status, a reason and optionally a message to a result code. Rows are tried in
// table order and the first match wins, so a row without a message part must come after more
// specific rows for the same status and reason.
struct GoogleErrorRow {
    DWORD status;
    const char16_t* reason;
    const char16_t* messagePart;  // null: any message
    HRESULT result;
};

// Reasons compared exactly; a message part must occur in the message.
constexpr GoogleErrorRow kGoogleErrors[] = {
    {400, u"invalid", u"Invalid sequence value.", QRVN_E_GOOGLE_INVALID_SEQUENCE},
    {400, u"invalid", u"Invalid resource id value.", QRVN_E_GOOGLE_INVALID_RESOURCE_ID},
    {400, u"FAILED_PRECONDITION",
     u"Sync token is expired. Clear local cache and retry call without the sync token.", QRVN_E_GOOGLE_SYNC_TOKEN_EXPIRED},
    {400, u"FAILED_PRECONDITION",
     u"Request person.etag is different than the current person.etag. Clear local cache and get the latest person.",
     QRVN_E_GOOGLE_PERSON_ETAG_CHANGED},
    {400, u"INVALID_ARGUMENT", u"Cannot add contacts to deprecated system contact group resource name ",
     QRVN_E_GOOGLE_DEPRECATED_GROUP},
    {400, u"invalid_grant", nullptr, QRVN_E_GOOGLE_INVALID_GRANT},
    {403, u"forbidden", nullptr, QRVN_E_GOOGLE_FORBIDDEN},
    {403, u"rateLimitExceeded", nullptr, QRVN_E_GOOGLE_RATE_LIMIT},
    {403, u"cannotModifyEvent", nullptr, QRVN_E_GOOGLE_CANNOT_MODIFY_EVENT},
    {403, u"quotaExceeded", nullptr, QRVN_E_GOOGLE_QUOTA},
    {403, u"insufficientPermissions", nullptr, QRVN_E_GOOGLE_INSUFFICIENT_PERMISSIONS},
    {404, u"notFound", nullptr, QRVN_E_GOOGLE_NOT_FOUND},
    {404, u"NOT_FOUND", nullptr, QRVN_E_GOOGLE_NOT_FOUND},
    {409, u"ALREADY_EXISTS", nullptr, QRVN_E_GOOGLE_ALREADY_EXISTS},
    {410, u"deleted", nullptr, QRVN_E_GOOGLE_DELETED},
    {410, u"updatedMinTooLongAgo", nullptr, QRVN_E_GOOGLE_UPDATED_MIN_TOO_OLD},
    {500, u"internal_failure", nullptr, QRVN_E_GOOGLE_INTERNAL_FAILURE},
    {500, u"backendError", nullptr, QRVN_E_GOOGLE_BACKEND_ERROR},
    {503, u"backendError", nullptr, QRVN_E_GOOGLE_SERVICE_UNAVAILABLE},
    {503, u"UNAVAILABLE", nullptr, QRVN_E_GOOGLE_SERVICE_UNAVAILABLE},
};

// Handles JSON error replies other than 401, which MapHttpFailure decides itself. A status and
// reason pair outside the table gives the general failure: 403 with "quotaExceeded" becomes
// QRVN_E_GOOGLE_QUOTA, but 403 with "notFound" becomes QRVN_E_HTTP_FAILURE.
HRESULT GoogleErrorResult(DWORD status, const CString& reason, const CString& message)
{
    // The People API answers a rate limit with 429 whatever the reason; it is retried like 403's.
    if (status == 429)
        return QRVN_E_GOOGLE_RATE_LIMIT;
    // A message that does not fit moves on to the next row instead of ending the search. 400
    // "invalid" with "Invalid resource id value." fails the first row and matches the second.
    for (const GoogleErrorRow& row : kGoogleErrors) {
        if (row.status != status || reason != row.reason)
            continue;
        // The two FAILED_PRECONDITION rows name the whole message, the others a part of it.
        const bool exact = reason == u"FAILED_PRECONDITION";
        // The null test comes first so that a row without a message part never reaches the
        // comparisons.
        if (!row.messagePart || (exact ? message == row.messagePart : message.Find(row.messagePart) >= 0))
            return row.result;
    }
    return QRVN_E_HTTP_FAILURE;
}

// Used for replies that are neither JSON nor XML, where there is no reason text and the status
// must decide almost alone.
HRESULT StatusResult(DWORD status, const CStringA& body)
{
    switch (status) {
    case 301: return QRVN_E_HTTP_MOVED_PERMANENTLY;
    case 302: return QRVN_E_HTTP_FOUND;
    case 303: return QRVN_E_HTTP_SEE_OTHER;
    case 304: return QRVN_E_HTTP_NOT_MODIFIED;
    case 307: return QRVN_E_HTTP_TEMPORARY_REDIRECT;
    case 308: return QRVN_E_HTTP_PERMANENT_REDIRECT;
    case 400: return QRVN_E_HTTP_BAD_REQUEST;
    case 401: return QRVN_E_GOOGLE_TOKEN_REJECTED;
    case 404: return QRVN_E_GOOGLE_NOT_FOUND;
    // The whole body must equal this text; a 412 with anything more or less in it is a general
    // failure.
    case 412: return body == "Etags mismatch" ? QRVN_E_GOOGLE_ETAGS_MISMATCH : QRVN_E_HTTP_FAILURE;
    case 429: return QRVN_E_GOOGLE_RATE_LIMIT;
    default: return QRVN_E_HTTP_FAILURE;
    }
}

// A Location naming only a path stays on the current scheme and host.
CStringA ResolveLocation(const CStringA& current, const CStringA& location)
{
    // The emptiness test must precede the look at the first character. A relative location without
    // a leading slash is returned as it stands and is not joined to the current path.
    if (location.Find("://") >= 0 || location.IsEmpty() || location[0] != '/')
        return location;
    const int schemeEnd = current.Find("://");
    if (schemeEnd < 0)
        return location;
    // The search starts behind the "://" so that its slashes are not taken for the path. With
    // scheme https and a four-letter host, schemeEnd is 5, the search starts at 8 and finds the
    // slash at 12; Left(12) keeps scheme and host. An address without a path is kept whole.
    const int pathStart = current.Find('/', schemeEnd + 3);
    return (pathStart < 0 ? current : current.Left(pathStart)) + location;
}

} // namespace

// The whole-address flag wins over the one that cuts the query; with neither set, the log gets an
// empty text. kDiagnosticMode (0x2830000) contains 0x20000, so it logs whole addresses. Callers
// still pass the result through Text.
CStringA CServiceBase::AddressForLog(const CStringA& address) const
{
    if (m_logFlags & httpdiag::kWholeAddress)
        return address;
    if (m_logFlags & httpdiag::kAddressWithoutQuery) {
        const int query = address.Find('?');
        return query < 0 ? address : address.Left(query);
    }
    return CStringA();
}

HRESULT CServiceBase::ExecuteWithRetry(const char* verb, const CStringA& address, const HttpHeaderList& extraHeaders,
                                       HttpRequestBody body, HttpHeaderList* responseHeaders, CStringA& responseBody,
                                       CStringA& finalAddress, CStringA& dateText, DWORD& status)
{
    // ShouldRetry rewrites this copy when it follows a redirect. The caller's address stays
    // unchanged as the reference for the host and scheme checks and for deciding whether
    // finalAddress is set.
    CStringA working = address;
    const CStringA originalHost = GetAddressHost(address);
    int attempt = 1;
    HRESULT previous = S_OK;
    DWORD previousStatus = 0;
    // A token refresh inside the retry decision sends a request of its own.
    struct VerbScope {
        // A reference to the member together with its earlier value, so every return path restores
        // the verb of an outer request. The earlier value is captured before the new verb is
        // stored below.
        const char*& current;
        const char* saved;
        ~VerbScope() { current = saved; }
    } verbScope{m_currentVerb, m_currentVerb};
    // Only the pointer is kept, so the verb text must stay valid until this call returns.
    m_currentVerb = verb ? verb : "";
    for (;;) {
        // Credentials meant for one host never follow a redirect to another, nor one that leaves https:
        // what a token travels over then is readable on the way.
        m_withholdAuthorization = GetAddressHost(working) != originalHost ||
                                  (!IsPlainHttpAddress(address) && IsPlainHttpAddress(working));
        // A new list for each attempt: one that ends before the transfer, for example without a
        // handle, leaves it empty, and ShouldRetry cannot read a Location from an earlier reply.
        HttpHeaderList headers;
        const HRESULT result = ExecuteOnce(verb, working, extraHeaders, body, headers, responseBody, dateText, status);
        if (result == S_OK) {
            if (responseHeaders)
                *responseHeaders = std::move(headers);
            return S_OK;
        }
        // Records that a repeated request failed again, with both results and statuses. It is
        // skipped when the previous attempt was a redirect, since that is a normal step, and when
        // the present answer is 304.
        if (previous != S_OK && !IsRedirectStatus(previousStatus) && status != 304)
            QLOG_LINE(CString(FormatHex32(uint32_t(previous)).c_str()) + u" " + FormatHex32(uint32_t(result)).c_str() +
                          u" " + Number(previousStatus) + u" " + Number(status),
                      2);
        HRESULT outResult = result;
        // The address passed here is the working copy, so a change takes effect in the next round,
        // where the decision on withholding credentials is made afresh.
        if (ShouldRetry(result, previous, attempt, headers, working, outResult)) {
            responseBody.Empty();
            if (working != address)
                finalAddress = working;
            ++attempt;
            // At most nine requests are sent: the ninth failure that asks for a retry raises
            // attempt to 10 and ends the loop. The body was emptied above, so the caller gets none
            // in that case.
            if (attempt < 10) {
                previous = result;
                previousStatus = status;
                continue;
            }
            status = previousStatus;
            const HRESULT last = result == S_OK ? QRVN_E_UNEXPECTED_EXCEPTION : result;
            return QLOG_ERROR(last, CString());
        }
        // The retry decision may replace the result, as it does for a redirect without a Location.
        // The log then keeps both codes and the reply, since the caller sees only the replacement.
        if (outResult != result)
            QLOG_LINE(Number(status) + u" " + FormatHex32(uint32_t(result)).c_str() + u" " +
                          FormatHex32(uint32_t(outResult)).c_str() + u" " + Text(responseBody.Std()),
                      3);
        if (responseHeaders)
            *responseHeaders = std::move(headers);
        // Exactly one code is quiet per object. Where QuietOnNotModified returns false, a 304 is
        // logged as an error like other failures.
        const HRESULT quiet = QuietOnNotModified() ? QRVN_E_HTTP_NOT_MODIFIED : QRVN_E_GOOGLE_UPDATED_MIN_TOO_OLD;
        if (outResult == quiet)
            return outResult;
        return QLOG_ERROR(outResult, CString());
    }
}

void CServiceBase::ApplyProxy(const CStringA& address)
{
    if (m_proxyMode == 0) {
        // The profile says no proxy: the environment's proxy variables must not apply either.
        curl_easy_setopt(m_handle, CURLOPT_PROXY, "");
        return;
    }
    // The scheme of the address being requested picks the proxy, so a redirect between http and
    // https can change it from one attempt to the next.
    const bool https = address.Left(6).CompareNoCase("https:") == 0;
    CStringA proxy = https ? m_httpsProxy : m_httpProxy;
    // The SOCKS proxy is only a fallback for a scheme without a proxy of its own. The type is set
    // only here; otherwise libcurl's default, an HTTP proxy, applies because ExecuteOnce has reset
    // the handle.
    if (proxy.IsEmpty() && !m_socksProxy.IsEmpty()) {
        proxy = m_socksProxy;
        curl_easy_setopt(m_handle, CURLOPT_PROXYTYPE, long(CURLPROXY_SOCKS4));
    }
    // An empty text is passed on deliberately: libcurl takes it as "no proxy", whereas leaving the
    // option unset would let the environment's proxy variables apply.
    curl_easy_setopt(m_handle, CURLOPT_PROXY, proxy.GetString());
    if (proxy.IsEmpty())
        return;
    if (!m_proxyBypass.IsEmpty())
        curl_easy_setopt(m_handle, CURLOPT_NOPROXY, m_proxyBypass.GetString());
    if (!m_proxyUser.IsEmpty()) {
        curl_easy_setopt(m_handle, CURLOPT_PROXYUSERNAME, m_proxyUser.GetString());
        curl_easy_setopt(m_handle, CURLOPT_PROXYPASSWORD, m_proxyPassword.GetString());
    }
}

// Must run after the handle's reset, which would undo these options. The list handed back through
// resolveList belongs to ExecuteOnce, which frees it after the transfer because libcurl does not
// copy it; it is null when there are no entries.
void CServiceBase::ApplyTransportOptions(void*& resolveList)
{
    curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl require that the certificate names the requested host.
    curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_transport.caFile.empty())
        curl_easy_setopt(m_handle, CURLOPT_CAINFO, m_transport.caFile.c_str());
    // Redirect targets come from the server and are requested as new addresses, so this is what
    // makes a Location with another scheme, such as file or ftp, fail in the transfer.
    curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not work well in a program
    // with several threads.
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT, m_transport.connectTimeoutSeconds);
    // Together with the next option this ends a transfer that stays below one byte per second for
    // lowSpeedSeconds. No limit on the total time is set, so a long download that keeps moving is
    // not cut off.
    curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_TIME, m_transport.lowSpeedSeconds);
    curl_slist* resolve = nullptr;
    for (const std::string& entry : m_transport.resolve)
        resolve = curl_slist_append(resolve, entry.c_str());
    if (resolve)
        curl_easy_setopt(m_handle, CURLOPT_RESOLVE, resolve);
    resolveList = resolve;
}

HRESULT CServiceBase::ExecuteOnce(const char* verb, const CStringA& address, const HttpHeaderList& extraHeaders,
                                  HttpRequestBody body, HttpHeaderList& responseHeaders, CStringA& responseBody,
                                  CStringA& dateText, DWORD& status)
{
    // The handle is not created here; EnsureHandle must have succeeded before.
    if (!m_handle) {
        status = 0x20000;
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, CString());
    }
    // Drops the options of the previous request but keeps live connections and the DNS cache.
    // Every option a request needs must therefore be set again below this line, on each attempt.
    curl_easy_reset(m_handle);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(m_handle, CURLOPT_HEADER, 0L);
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &CServiceBase::WriteBodyCallback);
    void* resolveList = nullptr;
    ApplyTransportOptions(resolveList);
    ApplyProxy(address);
    curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &CServiceBase::HeaderLineCallback);

    // A bearer token over plain http to another machine could be read by anyone on the way.
    const bool plainRemote = IsPlainHttpAddress(address) && !IsLoopbackHost(GetAddressHost(address));
    curl_slist* requestHeaders = nullptr;
    bool withheld = false;
    // Default lines go first, then the caller's, and both pass the same filter, so an
    // Authorization line given for a single request is withheld under the same conditions as the
    // default one.
    for (const HttpHeaderList* list : {static_cast<const HttpHeaderList*>(&m_defaultHeaders), &extraHeaders})
        for (const CStringA& line : *list) {
            if (IsAuthorizationLine(line) && (m_withholdAuthorization || plainRemote)) {
                withheld = true;
                continue;
            }
            requestHeaders = curl_slist_append(requestHeaders, line.GetString());
        }
    if (withheld)
        QLOG_LINE(u"Authorization withheld: " + Text(GetAddressHost(address).Std()), 2);

    const std::string method = verb ? verb : "";
    bool known = true;
    bool upload = false;
    if (method == "GET") {
        curl_easy_setopt(m_handle, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST") {
        // Only a null pointer is refused. An empty body with a non-null pointer is a valid POST of
        // length 0.
        known = body.data != nullptr;
        curl_easy_setopt(m_handle, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes. The explicit size on the next line
        // lets the body contain zero bytes, which would otherwise end it early.
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, body.data);
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.length));
    } else if (method == "PUT") {
        // No custom verb is needed, because the upload option set in Transfer already makes
        // libcurl send PUT. The verbs in the next branch use the same upload path and only replace
        // the word.
        upload = true;
    } else if (method == "PATCH" || method == "PROPFIND" || method == "REPORT") {
        curl_easy_setopt(m_handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        upload = true;
    } else if (method == "DELETE" || method == "OPTIONS") {
        // These verbs send no body; one given by the caller is not transmitted.
        curl_easy_setopt(m_handle, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
        known = false;
    }
    // Nothing has been sent yet, but both lists exist already and must be freed on this early
    // return too.
    if (!known) {
        status = 0x10000;
        curl_slist_free_all(requestHeaders);
        curl_slist_free_all(static_cast<curl_slist*>(resolveList));
        return QLOG_ERROR(QRVN_E_INVALID_DATA, Text(method));
    }
    // Transfer supplies the matching read cursor and the length for its own list of verbs. The two
    // lists must agree: an upload without the cursor would have nothing valid to read from.
    if (upload)
        curl_easy_setopt(m_handle, CURLOPT_READFUNCTION, &CServiceBase::ReadBodyCallback);
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, requestHeaders);

    const DWORD outcome = Transfer(verb, address, body, requestHeaders, responseHeaders, errorBuffer, responseBody);
    status = outcome;
    curl_slist_free_all(requestHeaders);
    curl_slist_free_all(static_cast<curl_slist*>(resolveList));
    // Nothing may point at this frame's buffer once the call returns.
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, nullptr);

    // An outcome of 0 can still end as QRVN_E_CLOCK_SKEW. Status then stays 0 and the body and
    // date text are already filled in.
    if (outcome == 0) {
        dateText = FindHeaderValue(responseHeaders, "date: ", true);
        return CheckServerClock(verb, address, dateText) ? S_OK : QRVN_E_CLOCK_SKEW;
    }
    // The top byte holds the libcurl code. A failed connection, code 7 without a status, is
    // 0x07000000 and gives 7; a plain 404 is 0x194 and gives 0, so it goes on to MapHttpFailure.
    const DWORD curlCode = outcome >> 24;
    if (curlCode == CURLE_FILESIZE_EXCEEDED)
        return QLOG_ERROR(kResponseTooLarge, Text(AddressForLog(address).Std()));
    if (curlCode != 0) {
        // Logs the packed value first, because the result returned below reduces it to "no
        // connection" or "transport failure" and loses the exact code.
        QLOG_ERROR(HRESULT(outcome), CString());
        const HRESULT result = curlCode == CURLE_COULDNT_RESOLVE_HOST || curlCode == CURLE_COULDNT_CONNECT ||
                                       curlCode == CURLE_SSL_CONNECT_ERROR
                                   ? QRVN_E_NO_CONNECTION
                                   : QRVN_E_HTTP_TRANSPORT;
        return QLOG_ERROR(result, CString());
    }
    return MapHttpFailure(outcome, address, responseHeaders, responseBody);
}

// Turns an HTTP status into a result by content type: JSON through the error table, XML to the
// general failure, the rest through StatusResult. The log level follows the result: 2 for expected
// refusals, 3 for the others.
HRESULT CServiceBase::MapHttpFailure(DWORD httpStatus, const CStringA& address, const HttpHeaderList& headers,
                                     const CStringA& body)
{
    const CStringA contentType = FindHeaderValue(headers, "content-type: ", true);
    const CString where = Number(httpStatus) + u" ";
    // A search instead of a comparison, since the header may carry a charset after the type.
    if (contentType.Find("application/json") >= 0) {
        if (body.IsEmpty())
            return QRVN_E_UNEXPECTED_EXCEPTION;
        CString reason, message;
        if (ParseGoogleErrorReply(body.GetString(), reason, message) != S_OK)
            return QRVN_E_REPLY_NOT_JSON;
        HRESULT result;
        // With a challenge header the server has judged the token and the result is
        // QRVN_E_GOOGLE_TOKEN_REJECTED; without one it is QRVN_E_HTTP_UNAUTHORIZED. The
        // challenge's text from "error=" on is added to the message for the log only, as this
        // branch does no matching on it.
        if (httpStatus == 401) {
            const CStringA challenge = FindHeaderValue(headers, "www-authenticate: ", true);
            result = challenge.IsEmpty() ? QRVN_E_HTTP_UNAUTHORIZED : QRVN_E_GOOGLE_TOKEN_REJECTED;
            if (!challenge.IsEmpty()) {
                const int error = challenge.Find("error=");
                message += u" " + Text(error < 0 ? std::string() : challenge.Mid(error).Std());
            }
        } else {
            result = GoogleErrorResult(httpStatus, reason, message);
        }
        if (reason == u"FAILED_PRECONDITION" && httpStatus == 400) {
            QLOG_LINE(where + FormatHex32(uint32_t(QRVN_E_UNEXPECTED_EXCEPTION)).c_str() + u" " + Text(address.Std()), 3);
            return result;
        }
        const bool error = result == QRVN_E_GOOGLE_INVALID_RESOURCE_ID || result == QRVN_E_HTTP_UNAUTHORIZED || result == QRVN_E_HTTP_FAILURE;
        QLOG_LINE(where + FormatHex32(uint32_t(result)).c_str() + u" " + reason + u" " + Text(WideToUtf8(message.GetString()).Std()) +
                      u" " + Text(address.Std()),
                  error ? 3 : 2);
        return result;
    }
    // An XML reply bypasses the status table, so even an XML 404 is QRVN_E_HTTP_FAILURE, although
    // it is logged as a warning.
    const HRESULT result = contentType.Find("application/xml") >= 0 ? QRVN_E_HTTP_FAILURE : StatusResult(httpStatus, body);
    if (result == QRVN_E_HTTP_NOT_MODIFIED)
        return result;   // an unchanged download is an answer, not a failure
    const bool warning = httpStatus == 401 || httpStatus == 404 || result == QRVN_E_GOOGLE_ETAGS_MISMATCH;
    // At most the first 512 bytes of the body are logged, which keeps a long error page out of the
    // log.
    QLOG_LINE(where + FormatHex32(uint32_t(result)).c_str() + u" " + Text(address.Std()) + u" " +
                  Text(body.Left(512).Std()),
              warning ? 2 : 3);
    return result;
}

// Returns false only for a proven difference of six minutes or more; a request it does not apply
// to, a check that is off or an unreadable date all pass.
bool CServiceBase::CheckServerClock(const char* verb, const CStringA& address, const CStringA& dateText)
{
    const std::string method = verb ? verb : "";
    const bool applies = (method == "GET" && address.Find("googleusercontent.com") < 0) || method == "REPORT";
    if (!applies || !m_clockCheck)
        return true;
    SYSTEMTIME now{};
    // The comparison uses local time, so the parsed server date must be local as well; otherwise
    // the time zone's offset would count as a clock error.
    GetLocalTime(&now);
    const COleDateTime local(now);
    COleDateTime server;
    if (!ParseHttpDate(dateText.GetString(), server)) {
        QLOG_LINE(Text(dateText.Std()), 3);
        return true;
    }
    // The values count days, so 86400 turns the difference into seconds, and fabs treats a fast
    // and a slow clock alike. The division below drops the remainder: 359 seconds are 5 minutes
    // and pass, 360 are 6 and fail.
    const long long seconds = std::llround(std::fabs(double(local) - double(server)) * 86400.0);
    const long long minutes = seconds / 60;
    if (minutes <= 5)
        return true;
    QLOG_LINE(u"L:" + FormatHttpDate(local), 3);
    QLOG_LINE(u"G:" + FormatHttpDate(server), 3);
    // The 5 in this text repeats the limit tested above and must change with it.
    QLOG_LINE(Number(minutes) + u" 5", 3);
    return false;
}

DWORD CServiceBase::Transfer(const char* verb, const CStringA& address, HttpRequestBody body, void* requestHeaders,
                             HttpHeaderList& responseHeaders, char* errorBuffer, CStringA& responseBody)
{
    // The output arguments are cleared first because the callbacks append to them or libcurl may
    // leave them untouched; otherwise a retry would show text from the attempt before.
    errorBuffer[0] = 0;
    responseBody.Empty();
    responseHeaders.clear();
    BodySink received;
    received.limit = m_transport.maxResponseBytes;
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &received);
    // An announced length past the limit ends the transfer before the body; one that is not announced
    // (or announced falsely) is stopped by the write callback.
    curl_easy_setopt(m_handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_transport.maxResponseBytes));
    curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, &responseHeaders);
    curl_easy_setopt(m_handle, CURLOPT_URL, address.GetString());
    const std::string method = verb ? verb : "";
    if (m_logFlags & httpdiag::kOn) {
        CString line = Text(method) + u" " + Text(AddressForLog(address).Std());
        // Counts up to the first zero byte but never past length, so a body needs no terminator.
        // For binary data the logged number can be smaller than what is sent.
        if (method != "GET" && body.data)
            line += u" " + Number(static_cast<long long>(strnlen(body.data, body.length)));
        QLOG_LINE(line, 0);
    }
    // Reading works on this copy, so the original pointer and length remain valid for the log. It
    // must live until the transfer has finished.
    HttpRequestBody cursor = body;
    if (method == "PUT" || method == "PATCH" || method == "PROPFIND" || method == "REPORT") {
        curl_easy_setopt(m_handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_handle, CURLOPT_READDATA, &cursor);
        curl_easy_setopt(m_handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(body.length));
    }
    HttpHeaderList sentHeaders;
    // Taken from the filtered list, so the log shows no Authorization line that was withheld.
    // Headers libcurl adds by itself are not included.
    for (auto* line = static_cast<curl_slist*>(requestHeaders); line; line = line->next)
        sentHeaders.emplace_back(line->data);
    // Logged before sending, so that a request that hangs or fails still leaves a trace.
    LogExchange(true, sentHeaders, verb, address.GetString(), body.data, body.length);
    CURLcode code = curl_easy_perform(m_handle);
    long httpStatus = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &httpStatus);
    // When the write callback refuses data, libcurl reports only a write error. The flag restores
    // the real cause, which ExecuteOnce maps to kResponseTooLarge.
    if (received.tooLarge)
        code = CURLE_FILESIZE_EXCEEDED;
    // Done before the error check, so a transfer that breaks off still hands over the bytes
    // received so far.
    responseBody = CStringA(std::move(received.bytes));
    if (code != CURLE_OK) {
        QLOG_LINE(Number(code) + u" " + Text(errorBuffer), 3);
        QLOG_LINE(Number(code) + u" " + Text(curl_easy_strerror(code)), 3);
        // A timeout (code 28) after a 200 gives 0x1C0000C8. The mask keeps the status out of the
        // byte that holds the code.
        const DWORD outcome = DWORD(code) * 0x1000000u + (DWORD(httpStatus) & 0xFFFF);
        QLOG_ERROR(HRESULT(outcome), CString());
        LogFailure(true, responseHeaders, int(code), errorBuffer);
        return outcome;
    }
    const int received_size = responseBody.GetLength();
    // The limit applies again to the inflated size, since a small compressed body can grow far
    // beyond it. A failure here is reported with the same code as an oversized download.
    if (!DecodeResponseBody(responseHeaders, responseBody, m_transport.maxResponseBytes)) {
        responseBody.Empty();
        return DWORD(CURLE_FILESIZE_EXCEEDED) * 0x1000000u + (DWORD(httpStatus) & 0xFFFF);
    }
    // Shows the received size, followed by the inflated one in brackets if it differs, such as
    // "1200 [5400]".
    const auto logSize = [&] {
        if ((m_logFlags & httpdiag::kOn) && (m_logFlags & httpdiag::kBodySizes)) {
            CString size = Number(received_size);
            if (responseBody.GetLength() != received_size)
                size += u" [" + Number(responseBody.GetLength()) + u"]";
            QLOG_LINE(size, 0);
        }
    };
    // Leaves before the size and failure logging, but headers and body are already filled in for
    // MapHttpFailure.
    if (httpStatus == 401)
        return 401;
    if (httpStatus >= 400) {
        logSize();
        LogFailure(false, responseHeaders, int(httpStatus), responseBody.GetString());
        return DWORD(httpStatus);
    }
    // Other statuses below 400, such as 204, fall through and are returned as 0, so the caller
    // does not get the exact number in status.
    if (IsRedirectStatus(DWORD(httpStatus)) || httpStatus == 304)
        return DWORD(httpStatus);
    logSize();
    LogExchange(false, responseHeaders, verb, address.GetString(), responseBody.GetString(),
                size_t(responseBody.GetLength()));
    return 0;
}

bool CServiceBase::ShouldRetry(HRESULT result, HRESULT, int attempt, const HttpHeaderList& responseHeaders,
                               CStringA& address, HRESULT& outResult)
{
    outResult = result;
    if (!IsRedirectResult(result))
        return false;
    // Two redirects are followed; a third ends the request. QRVN_E_NO_CONNECTION is only logged
    // here, while the caller still receives the redirect's own code through outResult.
    if (attempt > 2) {
        QLOG_ERROR(QRVN_E_NO_CONNECTION, CString());
        return false;
    }
    if (responseHeaders.empty()) {
        QLOG_LINE(CString(FormatHex32(uint32_t(QRVN_E_INVALID_DATA)).c_str()), 2);
        return false;
    }
    // Resolved against the address of the current hop, not the one the caller first gave, so a
    // path-only Location stays on the host that sent it.
    const CStringA location = ResolveLocation(address, FindHeaderValue(responseHeaders, "location: ", true));
    if (location.IsEmpty()) {
        // Sending again to an empty address could only fail later and less clearly.
        QLOG_LINE(CString(FormatHex32(uint32_t(QRVN_E_INVALID_DATA)).c_str()), 2);
        outResult = QRVN_E_INVALID_DATA;
        return false;
    }
    // Catches only an address that redirects to itself. A loop over several addresses is ended by
    // the attempt limit above.
    if (location == address) {
        QLOG_LINE(CString(FormatHex32(uint32_t(QRVN_E_INVALID_DATA)).c_str()) + u" " + Text(address.Std()), 2);
        return false;
    }
    address = location;
    return true;
}
