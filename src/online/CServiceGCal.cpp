/*
 * Talks to Google for one account: it builds the API and OAuth addresses, trades codes and refresh
 * tokens for access tokens, and decides which failed requests are repeated. The access token lives
 * in a member and again in the prepared header lines, so a change of it is followed by
 * BuildUserAgent. Token and revocation posts raise m_inTokenRequest while ExecuteWithRetry runs
 * them, which is how ShouldRetry tells them from API requests. An API request rejected for its
 * token makes ShouldRetry run a nested refresh, and the flag keeps that refresh from starting
 * another. Replies are logged through Redacted, since they can hold tokens.
 */
#include "online/CServiceGCal.h"

#include "core/log/ProductInfo.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "online/GoogleEndpoints.h"
#include "online/HttpAddress.h"
#include "online/HttpDates.h"
#include "online/LogRedaction.h"
#include "platform/dates/COleDateTime.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace httpresult;

// A server asking for a longer wait than this is not waited for longer: the run would look hung.
constexpr long long kLongestRetryAfterMs = 120 * 1000;

// Consent is asked for all of these at once; a token granted before a scope is added here does not
// gain it, so the user has to authorize again.
const char* const kScopes[] = {"https://www.googleapis.com/auth/calendar", "https://www.googleapis.com/auth/tasks",
                               "https://www.googleapis.com/auth/contacts"};

CStringA WithScheme(const CStringA& base, bool secure)
{
    if (!secure && base.Left(8).CompareNoCase("https://") == 0)
        return "http://" + base.Mid(8);
    return base;
}

CString Redacted(const CStringA& text)
{
    return Utf8ToWide(RedactSecrets(text.Std()).c_str());
}

} // namespace

CServiceGCal::CServiceGCal()
{
    m_clockCheck = 1;
}

void CServiceGCal::BuildUserAgent()
{
    // Cleared first, so that repeated calls do not pile up lines. The list is a snapshot: a change
    // of m_gzip or m_accessToken shows in it only after another call.
    m_defaultHeaders.clear();
    CStringA agent = "User-Agent: VelmoorSoftware-Quorvane-v" + WideToAnsi(product::kVersionText);
    // Google's servers look for the word gzip in the agent text, besides the Accept-Encoding line,
    // before they compress an answer.
    if (m_gzip)
        agent += " (gzip)";
    m_defaultHeaders.push_back(agent);
    if (!m_accessToken.IsEmpty())
        m_defaultHeaders.push_back("Authorization: Bearer " + m_accessToken);
}

CString CServiceGCal::GetAuthorizationUrl()
{
    CStringA url = GetGoogleEndpoints().accounts + "/o/oauth2/auth?scope=";
    // Each scope is encoded by itself and joined with a bare "+", which stands for a space in a
    // query. Encoding the joined text would turn the separator into "%2B" and make one unknown
    // scope of the three.
    for (size_t i = 0; i < std::size(kScopes); ++i)
        url += (i ? "+" : "") + PercentEncode(CStringA(kScopes[i]));
    url += "&response_type=code&client_id=" + PercentEncode(GetOAuthClientId());
    return AnsiToWide(url.GetString());
}

CString CServiceGCal::GetAuthorizationUrl(const CStringA& state, const CStringA& codeChallenge)
{
    // With S256 the challenge is the base64url text of the verifier's SHA-256 hash. The caller
    // keeps the verifier itself and gives it to ExchangeAuthorizationCode later, or the exchange
    // is refused.
    return GetAuthorizationUrl() + AnsiToWide(("&state=" + PercentEncode(state) + "&code_challenge=" +
                                               PercentEncode(codeChallenge) + "&code_challenge_method=S256")
                                                  .GetString());
}

CStringA CServiceGCal::GetRevocationEndpoint()
{
    return GetGoogleEndpoints().accounts + "/o/oauth2/revoke";
}

CStringA CServiceGCal::GetTokenEndpoint()
{
    return GetGoogleEndpoints().accounts + "/o/oauth2/token";
}

// This base ends in a slash while the calendar and tasks bases do not, so paths added to it must
// start without one, as in GetContactGroupsUrl.
CStringA CServiceGCal::GetPeopleApiBase(bool secure)
{
    return WithScheme(GetGoogleEndpoints().people, secure) + "/v1/";
}

CStringA CServiceGCal::GetCalendarApiBase(bool secure)
{
    return WithScheme(GetGoogleEndpoints().api, secure) + "/calendar/v3";
}

CStringA CServiceGCal::GetTasksApiBase(bool secure)
{
    return WithScheme(GetGoogleEndpoints().api, secure) + "/tasks/v1";
}

CStringA CServiceGCal::GetContactGroupsUrl() const
{
    return GetPeopleApiBase(m_secure != 0) + "contactGroups";
}

CStringA CServiceGCal::GetCalendarListUrl() const
{
    return GetCalendarApiBase(m_secure != 0) + "/users/me/calendarList";
}

CStringA CServiceGCal::GetTaskListsUrl() const
{
    return GetTasksApiBase(m_secure != 0) + "/users/@me/lists";
}

CStringA CServiceGCal::GetDefaultTaskListUrl() const
{
    // "@default" is the Tasks API's alias for the user's default list, so the address works before
    // any list id is known.
    return GetTaskListsUrl() + "/@default";
}

void CServiceGCal::SetTokens(const CString& account, const CString& accessToken, const CString& refreshToken)
{
    m_account = WideToAnsiString(account.GetString());
    m_accessToken = WideToAnsiString(accessToken.GetString());
    m_refreshToken = WideToAnsiString(refreshToken.GetString());
    // Comes after the assignments because the bearer line is made from m_accessToken; an empty
    // access token leaves that line out.
    BuildUserAgent();
}

void CServiceGCal::GetTokens(CString& account, CString& accessToken, CString& refreshToken) const
{
    account = AnsiToWide(m_account.GetString());
    accessToken = AnsiToWide(m_accessToken.GetString());
    refreshToken = AnsiToWide(m_refreshToken.GetString());
}

HRESULT CServiceGCal::PostTokenRequest(const CStringA& form, const HttpHeaderList& extraHeaders, CStringA& reply)
{
    HttpHeaderList headers;
    CStringA finalAddress, dateText;
    DWORD status = 0;
    // Raised before the request because ShouldRetry is consulted while it runs: a rejected token
    // here has to fail at once instead of calling RefreshAccessToken, which would come back to
    // this method.
    m_inTokenRequest = true;
    const HRESULT hr = ExecuteWithRetry("POST", GetTokenEndpoint(), extraHeaders, {form.GetString(), size_t(form.GetLength())},
                                        &headers, reply, finalAddress, dateText, status);
    m_inTokenRequest = false;
    if (FAILED(hr)) {
        QLOG_LINE(CString(FormatHex32(uint32_t(hr)).c_str()) + u" " + CString(std::to_string(status).c_str()) + u" " +
                      Redacted(reply),
                  3);
        return hr;
    }
    // An HTTP success is not enough: an answer that is not JSON, such as a web page, holds no
    // tokens and is reported as a missing grant.
    if (FindHeaderValue(headers, "content-type: ", true).Find("application/json") < 0) {
        QLOG_LINE(Redacted(reply), 0);
        return QLOG_ERROR(QRVN_E_GOOGLE_GRANT_NEEDED, CString());
    }
    return S_OK;
}

HRESULT CServiceGCal::ExchangeAuthorizationCode(const CStringA& code, const CStringA& redirectAddress,
                                                const CStringA& codeVerifier)
{
    if (!EnsureHandle())
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, CString());
    BuildUserAgent();
    // The values are percent-encoded one by one, so an "&" or "=" inside a code or secret cannot
    // split the form. The redirect address must be the one used in the authorization request, as
    // OAuth compares the two.
    const CStringA formBase = "code=" + PercentEncode(code) + "&client_id=" + PercentEncode(GetOAuthClientId()) +
                          "&client_secret=" + PercentEncode(GetOAuthClientSecret()) + "&redirect_uri=" +
                          PercentEncode(redirectAddress) + "&grant_type=authorization_code";
    CStringA form = formBase;
    if (!codeVerifier.IsEmpty())
        form += "&code_verifier=" + PercentEncode(codeVerifier);
    CStringA reply;
    const HRESULT hr = PostTokenRequest(form, HttpHeaderList(), reply);
    if (FAILED(hr)) {
        BuildUserAgent();
        return hr;
    }
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(reply.GetString(), &root)) {
        QLOG_LINE(Utf8ToWide(parser.GetParseError()) + u" : " + CString(std::to_string(parser.GetErrorOffset()).c_str()) +
                      u" " + Redacted(reply),
                  0);
        return QLOG_ERROR(QRVN_E_GOOGLE_GRANT_NEEDED, CString());
    }
    const char* access = CParserJSON::GetStringA(root, "access_token");
    const char* refresh = CParserJSON::GetStringA(root, "refresh_token");
    // Both tokens are checked before any member is assigned, so an incomplete reply leaves the
    // earlier pair in use. A missing text and an empty one count the same.
    if (!access || !*access || !refresh || !*refresh) {
        QLOG_LINE(Redacted(reply), 0);
        return QLOG_ERROR(QRVN_E_GOOGLE_GRANT_NEEDED, CString());
    }
    // The new tokens may belong to another account and the reply is not searched for its name, so
    // the old name is dropped; SetTokens can supply the new one.
    m_account.Empty();
    m_accessToken = access;
    m_refreshToken = refresh;
    BuildUserAgent();
    QLOG_LINE(u"Google tokens received", 0);
    m_tokensRenewed = 1;
    return S_OK;
}

HRESULT CServiceGCal::RefreshAccessToken()
{
    const CStringA form = "&refresh_token=" + PercentEncode(m_refreshToken) + "&client_id=" +
                          PercentEncode(GetOAuthClientId()) + "&client_secret=" +
                          PercentEncode(GetOAuthClientSecret()) + "&grant_type=refresh_token";
    HttpHeaderList extra;
    if (m_gzip)
        extra.push_back("Accept-Encoding: gzip");
    CStringA reply;
    const HRESULT hr = PostTokenRequest(form, extra, reply);
    if (FAILED(hr))
        return hr;
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(reply.GetString(), &root)) {
        QLOG_LINE(Utf8ToWide(parser.GetParseError()) + u" : " + CString(std::to_string(parser.GetErrorOffset()).c_str()) +
                      u" " + Redacted(reply),
                  0);
        return QLOG_ERROR(QRVN_E_GOOGLE_GRANT_NEEDED, CString());
    }
    // Only the access token is required here, unlike in the code exchange: a refresh reply
    // normally brings no new refresh token, and m_refreshToken stays as it is.
    const char* access = CParserJSON::GetStringA(root, "access_token");
    if (!access || !*access) {
        QLOG_LINE(Redacted(reply), 0);
        return QLOG_ERROR(QRVN_E_GOOGLE_GRANT_NEEDED, CString());
    }
    m_accessToken = access;
    BuildUserAgent();
    QLOG_LINE(u"Google access token renewed", 0);
    m_tokensRenewed = 1;
    return S_OK;
}

// -1 means that the server named no usable wait and the caller picks its own; 0 is a real answer,
// meaning that the request may be repeated at once.
long long CServiceGCal::RetryAfterMilliseconds(const HttpHeaderList& responseHeaders)
{
    CStringA value = FindHeaderValue(responseHeaders, "retry-after: ", true);
    value.Trim();
    if (value.IsEmpty())
        return -1;
    // Nine digits at most keep the parse and the multiplication in range. "30" gives 30000 ms and
    // "600" gives 600000, cut to 120000. Longer digit strings go on to the date parser.
    if (value.Std().find_first_not_of("0123456789") == std::string::npos && value.GetLength() <= 9)
        return std::min(std::stoll(value.Std()) * 1000, kLongestRetryAfterMs);
    COleDateTime when;
    if (!ParseHttpDate(value.GetString(), when))
        return -1;
    // COleDateTime counts in days, so the difference is multiplied by 86400 seconds and 1000 ms. A
    // date already past gives a negative wait, which the clamp turns into 0.
    const double wait = (double(when) - double(COleDateTime::GetCurrentTime())) * 86400.0 * 1000.0;
    return std::clamp(static_cast<long long>(std::llround(wait)), 0LL, kLongestRetryAfterMs);
}

// Blocks the calling thread. The random part keeps clients that failed together from returning
// together, and it comes on top of the wait, so even a capped Retry-After can be exceeded a
// little.
void CServiceGCal::BackOff(DWORD milliseconds)
{
    SleepMilliseconds(milliseconds + DWORD(RandomMilliseconds()));
}

// True asks for the request to be sent again; with false, outResult is the failure to report.
// attempt must start at 1, because the waits shift by attempt - 1.
bool CServiceGCal::ShouldRetry(HRESULT result, HRESULT previous, int attempt, const HttpHeaderList& responseHeaders,
                               CStringA& address, HRESULT& outResult)
{
    outResult = result;
    if (!(GetLogFlags() & httpdiag::kOn))
        QLOG_LINE(Redacted(address), 2);
    const bool post = std::string(CurrentVerb()) == "POST";
    switch (result) {
    case QRVN_E_GOOGLE_TOKEN_REJECTED: {
        // The token endpoint itself refusing us cannot be mended by asking it again.
        if (m_inTokenRequest)
            return false;
        // A second rejection in a row means that the renewed token was refused too, so another
        // refresh would only loop.
        if (previous == QRVN_E_GOOGLE_TOKEN_REJECTED) {
            QLOG_ERROR(result, CString());
            return false;
        }
        // The refresh rebuilds the header lines before it returns, so the repeated request can
        // carry the new token. If it fails, its own result replaces the rejection, telling the
        // caller that the grant is the trouble.
        const HRESULT refreshed = RefreshAccessToken();
        if (FAILED(refreshed)) {
            outResult = refreshed;
            return false;
        }
        return true;
    }
    case QRVN_E_GOOGLE_RATE_LIMIT:
    case QRVN_E_GOOGLE_QUOTA: {
        if (attempt > 5)
            return false;
        const long long asked = RetryAfterMilliseconds(responseHeaders);
        // The server's wait goes first, even when it is 0. Otherwise the wait doubles: 1000 ms
        // after attempt 1, 2000 after attempt 2, up to 16000 after attempt 5.
        BackOff(asked >= 0 ? DWORD(asked) : DWORD(1000u << (attempt - 1)));
        return true;
    }
    case QRVN_E_GOOGLE_SERVICE_UNAVAILABLE:
    case QRVN_E_GOOGLE_BACKEND_ERROR:
    case QRVN_E_GOOGLE_INTERNAL_FAILURE:
        // The server may have created the resource before failing; sending it again could make two.
        if (post || attempt > 2)
            return false;
        // Attempt 1 waits (1 + 1) * 1000 = 2000 ms and attempt 2 waits (2 + 2) * 1000 = 4000 ms,
        // each plus the random part; the third failure is final.
        BackOff(DWORD(((1u << (attempt - 1)) + unsigned(attempt)) * 1000u));
        return true;
    case QRVN_E_NO_CONNECTION:
        if (attempt > 2) {
            QLOG_ERROR(result, CString());
            return false;
        }
        // Waits 1000 ms, then 2000 ms. Posts are repeated here too, unlike after a server error.
        BackOff(DWORD(1000u << (attempt - 1)));
        return true;
    case QRVN_E_GOOGLE_UPDATED_MIN_TOO_OLD:
        QLOG_LINE(CString(FormatHex32(uint32_t(result)).c_str()), 2);
        return false;
    default:
        QLOG_LINE(CString(FormatHex32(uint32_t(result)).c_str()), 2);
        return CServiceBase::ShouldRetry(result, previous, attempt, responseHeaders, address, outResult);
    }
}

HRESULT CServiceGCal::RevokeToken(const CStringA& token)
{
    // Nothing to revoke counts as success, so a caller can pass a token that was never stored.
    if (token.IsEmpty())
        return S_OK;
    if (!EnsureHandle())
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, CString());
    BuildUserAgent();
    const CStringA form = "token=" + PercentEncode(token);
    const HttpHeaderList extra;
    HttpHeaderList headers;
    CStringA reply, finalAddress, dateText;
    DWORD status = 0;
    // A refused revocation must not start a token refresh of its own.
    m_inTokenRequest = true;
    const HRESULT hr = ExecuteWithRetry("POST", GetRevocationEndpoint(), extra, {form.GetString(), size_t(form.GetLength())},
                                        &headers, reply, finalAddress, dateText, status);
    m_inTokenRequest = false;
    if (FAILED(hr))
        QLOG_LINE(u"Revocation: " + CString(FormatHex32(uint32_t(hr)).c_str()) + u" " +
                      CString(std::to_string(status).c_str()) + u" " + Redacted(reply),
                  3);
    return hr;
}
