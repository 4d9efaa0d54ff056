// CServiceGCal: the HTTP service for Google's APIs. It holds the account's access and refresh tokens,
// sends the access token as a bearer header line with every request, trades an authorization code or
// the refresh token for tokens at the OAuth 2.0 token endpoint, builds the base addresses of the
// Calendar v3, Tasks v1 and People v1 APIs from the endpoint table, and replaces the retry decision
// with one that backs off on rate limits (honouring Retry-After) and server errors and renews a
// rejected access token once. A token request never starts a refresh of its own.
#pragma once

#include "online/CServiceBase.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ONLINE_EXPORT CServiceGCal : public CServiceBase {
public:
    CServiceGCal();

    bool QuietOnNotModified() const override { return false; }
    // "User-Agent: VelmoorSoftware-Quorvane-v4.1.0.0r" (+ " (gzip)"), then the bearer line when
    // there is an access token.
    void BuildUserAgent() override;
    bool ShouldRetry(HRESULT result, HRESULT previous, int attempt, const HttpHeaderList& responseHeaders,
                     CStringA& address, HRESULT& outResult) override;

    // The authorization endpoint with scope, response type and client id; the caller appends
    // "&redirect_uri=" and its address.
    static CString GetAuthorizationUrl();
    // The same with the request's state and its PKCE challenge (method S256) appended.
    static CString GetAuthorizationUrl(const CStringA& state, const CStringA& codeChallenge);
    static CStringA GetRevocationEndpoint();
    static CStringA GetTokenEndpoint();
    // Base addresses; "http://" instead of "https://" when secure is false.
    static CStringA GetPeopleApiBase(bool secure);     // ends in "/v1/"
    static CStringA GetCalendarApiBase(bool secure);   // ends in "/calendar/v3"
    static CStringA GetTasksApiBase(bool secure);      // ends in "/tasks/v1"
    CStringA GetContactGroupsUrl() const;
    CStringA GetCalendarListUrl() const;
    CStringA GetTaskListsUrl() const;
    CStringA GetDefaultTaskListUrl() const;

    // Stores the texts and rebuilds the default header lines.
    void SetTokens(const CString& account, const CString& accessToken, const CString& refreshToken);
    void GetTokens(CString& account, CString& accessToken, CString& refreshToken) const;

    // 0 with both tokens stored; 0x80040707 when the answer is not a usable token reply (tokens
    // unchanged), else the request's failure.
    // The code verifier, when given, goes with the code (the authorization asked with its challenge).
    HRESULT ExchangeAuthorizationCode(const CStringA& code, const CStringA& redirectAddress,
                                      const CStringA& codeVerifier = CStringA());
    // Tells Google to end the grant of a token (the refresh token ends the whole grant). 0, or the
    // request's failure; the stored tokens are not touched.
    HRESULT RevokeToken(const CStringA& token);
    // 0 with the new access token stored (the refresh token stays); failures as above.
    HRESULT RefreshAccessToken();

private:
    HRESULT PostTokenRequest(const CStringA& form, const HttpHeaderList& extraHeaders, CStringA& reply);
    // Milliseconds asked by a Retry-After header line (seconds or an HTTP date), -1 without one.
    static long long RetryAfterMilliseconds(const HttpHeaderList& responseHeaders);
    void BackOff(DWORD milliseconds);

    CStringA m_account;
    CStringA m_accessToken;
    CStringA m_refreshToken;
    bool m_inTokenRequest = false;
};
